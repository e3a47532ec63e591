#include "viewer/ViewerScript.h"

namespace ViewerScript {

QString source(const QString& channel)
{
    // Listeners on the window and the document go when a document is
    // rewritten in place, so the script runs again after each rewrite; the
    // navigation object keeps its listener, which is added once.
    return QStringLiteral(R"JS((function(){
var channel = %1;
var log = console.log.bind(console);
var w = window;
var state = w.__velmoraViewer;
if (!state) {
  state = {armed: null};
  Object.defineProperty(w, '__velmoraViewer', {value: state});
  if (w.navigation) w.navigation.addEventListener('navigate', function (e) {
    var u = e.destination.url;
    if (u.slice(0, 5).toLowerCase() !== 'zorv:') return;
    e.preventDefault();
    var armed = state.armed;
    state.armed = null;
    var fields = (u.split('/')[2] || '').split('|');
    if (armed !== null && fields[1] === armed) log(channel + 'mark:' + u);
  });
}
function readLinkPost(a) {
  var box = a.parentElement;
  if (!box || !/^s[0-9]+$/.test(box.id)) return null;
  var post = box.id.slice(1);
  return a.getAttribute('href') === "javascript:showstyle('" + post + "');" ? post : null;
}
document.addEventListener('click', function (e) {
  var a = e.target && e.target.closest ? e.target.closest('a[href]') : null;
  if (!a) return;
  e.preventDefault();
  e.stopImmediatePropagation();
  if (!e.isTrusted || e.button !== 0) return;
  var post = readLinkPost(a);
  if (post !== null) {
    if (typeof w.showstyle !== 'function') return;
    state.armed = post;
    try { w.showstyle(post); } finally { state.armed = null; }
  } else if (/^https?:/i.test(a.href)) {
    log(channel + 'open:' + a.href);
  }
}, true);
function placeholder(img) {
  if (!img || img.tagName !== 'IMG' || !img.parentNode) return;
  var box = document.createElement('span');
  box.textContent = img.getAttribute('alt') || '';
  box.style.cssText = 'display:inline-block;min-width:12px;min-height:12px;' +
    'border:1px dashed #BBB;color:#999;font-size:12px;';
  img.parentNode.replaceChild(box, img);
}
document.addEventListener('error', function (e) { placeholder(e.target); }, true);
document.addEventListener('DOMContentLoaded', function () {
  var missing = document.querySelectorAll('img:not([src])');
  for (var i = 0; i < missing.length; ++i) placeholder(missing[i]);
});
})();)JS")
        .arg(QLatin1Char('\'') + channel + QLatin1Char('\''));
}

} // namespace ViewerScript
