/*
 * Builds the JavaScript that stands between a shown page and the program. A click on a read link
 * arms one post number, the page's showstyle() then navigates to a zorv address, and the
 * navigation listener cancels that navigation and logs the address only if its post matches the
 * armed one. Clicks, picture errors and context menus are caught in the capture phase, on their
 * way down to the element. The armed post and the functions meant to be called from outside live
 * in one window object, which the navigation listener goes on using after a document is rewritten.
 */
#include "viewer/ViewerScript.h"

#include "forum/PictureAddress.h"

namespace ViewerScript {

QString source(const QString& channel, bool dark)
{
    // Listeners on the window and the document go when a document is
    // rewritten in place, so the script runs again after each rewrite; the
    // navigation object keeps its listener, which is added once.
    return QStringLiteral(R"JS((function(){
var channel = %1;
var DARK = %2;
var PICTURES = %3;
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
    'border:1px dashed currentColor;color:inherit;font-size:12px;';
  var source = img.__velmoraSource || img.getAttribute('src') || '';
  if (source.slice(0, PICTURES.length) === PICTURES) {
    img.__velmoraSource = source;
    box.__velmoraPicture = img;
    box.setAttribute('data-picture', source);
  }
  img.parentNode.replaceChild(box, img);
}
// A picture stored since the page was shown takes its placeholder's place;
// the engine's scroll anchoring keeps the reader's place when it lies above.
state.pictureStored = function (source) {
  var boxes = document.querySelectorAll('span[data-picture]');
  for (var i = 0; i < boxes.length; ++i) {
    var box = boxes[i], img = box.__velmoraPicture;
    if (box.getAttribute('data-picture') !== source || !img || !box.parentNode) continue;
    state.reloads = (state.reloads || 0) + 1;
    img.src = source + '?' + state.reloads;
    box.parentNode.replaceChild(img, box);
  }
};
// The program's own menu command: marks read as the post's "已读" link does.
state.markFromProgram = function (post) {
  post = String(post);
  var link = document.getElementById('s' + post);
  if (!link || typeof w.showstyle !== 'function') return false;
  state.armed = post;
  try { w.showstyle(post); } finally { state.armed = null; }
  return true;
};
state.postText = function (post) {
  var row = document.getElementById(String(post));
  var body = row && row.nextElementSibling;
  return body ? body.innerText : '';
};
state.setPalette = function (on) {
  if (document.body) document.body.classList.toggle('dark', on);
  if (document.documentElement) document.documentElement.style.colorScheme = on ? 'dark' : 'light';
};
// The post a node belongs to: its header row, or the body box after it.
// Only the page's own elements carry ids.
function postOf(node) {
  for (var e = node; e; e = e.parentElement) {
    if (/^[0-9]+$/.test(e.id)) return e.id;
    var before = e.previousElementSibling;
    if (before && /^[0-9]+$/.test(before.id)) return before.id;
  }
  return null;
}
document.addEventListener('contextmenu', function (e) {
  e.preventDefault();
  if (!e.isTrusted) return;
  var post = postOf(e.target);
  if (post !== null) log(channel + 'menu:' + post + ':' + e.clientX + ':' + e.clientY);
}, true);
function closeLarge() {
  var shown = document.getElementById('velmora-large');
  if (shown) shown.remove();
}
function showLarge(img) {
  closeLarge();
  var frame = document.createElement('div');
  frame.id = 'velmora-large';
  frame.style.cssText = 'position:fixed;inset:0;z-index:2147483647;display:flex;' +
    'align-items:center;justify-content:center;background:rgba(0,0,0,0.85);cursor:zoom-out;' +
    'contain:none;overflow:auto;';
  var large = document.createElement('img');
  large.src = img.currentSrc || img.src;
  large.alt = img.alt || '';
  large.style.cssText = 'max-width:96vw;max-height:96vh;object-fit:contain;background:#FFF;';
  frame.appendChild(large);
  frame.addEventListener('click', function (ev) { ev.stopPropagation(); closeLarge(); });
  document.body.appendChild(frame);
}
document.addEventListener('keydown', function (e) {
  if (e.key === 'Escape') closeLarge();
}, true);
document.addEventListener('click', function (e) {
  var img = e.target;
  if (!e.isTrusted || e.button !== 0 || !img || img.tagName !== 'IMG') return;
  if (img.closest('a[href]') || img.closest('#velmora-large')) return;
  if ((img.getAttribute('src') || '').slice(0, PICTURES.length) !== PICTURES) return;
  e.preventDefault();
  e.stopImmediatePropagation();
  showLarge(img);
}, true);
document.addEventListener('error', function (e) { placeholder(e.target); }, true);
document.addEventListener('DOMContentLoaded', function () {
  state.setPalette(DARK);
  var missing = document.querySelectorAll('img:not([src])');
  for (var i = 0; i < missing.length; ++i) placeholder(missing[i]);
});
})();)JS")
        .arg(QLatin1Char('\'') + channel + QLatin1Char('\''),
             dark ? QStringLiteral("true") : QStringLiteral("false"),
             QLatin1Char('\'') + PictureAddress::kScheme + QStringLiteral(":'"));
}

} // namespace ViewerScript
