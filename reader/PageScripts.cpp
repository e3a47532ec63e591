/*
 * Supplies two alternative scripts as plain text for a page's script element. Both wait for
 * DOMContentLoaded, since they look up elements that come later in the document, and both then
 * scroll to the unread anchor or the page's end. The second goes on working after that: scrolling
 * and resizing drive a loop that loads, places and drops posts. A policy that admits a script by
 * hash must be built from the very text returned here.
 */
#include "reader/PageScripts.h"

namespace PageScripts {

// getElementsByName gives an empty list when no anchor named u exists, so u is undefined and the
// else branch scrolls to the bottom.
QString opening()
{
    // The adjacent literals join without line breaks, so a line comment inside the script would
    // swallow all that follows it.
    return QStringLiteral(
        " document.addEventListener('DOMContentLoaded', function(){"
        " var u=document.getElementsByName('u')[0];"
        " if(u) u.scrollIntoView(); else window.scrollTo(0, document.documentElement.scrollHeight);"
        " });");
}

// The window holds posts first to first+count-1 of total, counted from 0. Scrolling calls
// schedule, which runs update at most once a frame; update takes one step: jump far away, load up
// to 60 earlier posts, load later ones, or prune once over 360 are held. busy allows one request
// at a time, and each success schedules the next step. A reply must have status 200 and exactly n
// top-level divs; otherwise failed stays set and loading stops for good. In a view of 1000,
// jumping to post 500 loads 480 to 599. The 10 in measure matches the margin in PageStyle's sheet;
// lead keeps an anchor with its post.
QString window()
{
    // Spacer heights are estimates (the mean of the posts measured so far);
    // whatever changes above the reader's place is made up by scrolling by
    // the same amount, so that the posts on screen stay where they are.
    return QStringLiteral(R"JS( (function(){
var d=document, w=window, win, before, after, source, total, first, count;
var busy=false, failed=false, pending=false, heights=0, measured=0;
var CHUNK=60, KEEP=360, ESTIMATE=300;
function mean(){ return measured ? heights/measured : ESTIMATE; }
function blocks(){ return win.querySelectorAll(':scope > div'); }
function measure(list){ for (var i=0;i<list.length;i++){ heights+=list[i].offsetHeight+10; measured++; } }
function spacers(){
  before.style.height=Math.round(first*mean())+'px';
  after.style.height=Math.round((total-first-count)*mean())+'px';
}
function keep(change){
  var list=blocks(), ref=null, top=0;
  for (var i=0;i<list.length;i++){ var r=list[i].getBoundingClientRect(); if (r.bottom>0){ ref=list[i]; top=r.top; break; } }
  change();
  if (ref && ref.isConnected) w.scrollBy(0, ref.getBoundingClientRect().top-top);
}
function ask(from, n, done){
  busy=true;
  var r=new XMLHttpRequest();
  r.open('GET', source+from+'/'+n);
  r.onload=function(){
    busy=false;
    var t=d.createElement('template'); t.innerHTML=r.responseText;
    if (r.status!==200 || t.content.querySelectorAll(':scope > div').length!==n) { failed=true; return; }
    done(t.content);
    schedule();
  };
  r.onerror=function(){ busy=false; failed=true; };
  r.send();
}
function lead(block){
  var a=block.previousElementSibling;
  return a && a.tagName==='A' ? a : block;
}
function pageY(e){ return e.getBoundingClientRect().top+w.scrollY; }
function jump(top){
  var atEnd=top+w.innerHeight>=d.documentElement.scrollHeight-2;
  var winTop=pageY(win), winBottom=winTop+win.offsetHeight, at;
  if (top<winTop) at=(top-pageY(before))/mean();
  else at=first+count+(top-winBottom)/mean();
  var pos=Math.max(0, Math.min(total-1, Math.floor(at)));
  var into=(at-pos)*mean();
  if (atEnd) pos=total-1;
  var from=Math.max(0, Math.min(pos-20, total-2*CHUNK)), n=Math.min(2*CHUNK, total-from);
  ask(from, n, function(posts){
    win.textContent=''; win.appendChild(posts);
    first=from; count=n; measure(blocks()); spacers();
    if (atEnd) w.scrollTo(0, d.documentElement.scrollHeight);
    else w.scrollTo(0, pageY(blocks()[pos-from])+into);
  });
}
function prune(top, bottom, margin){
  if (count<=KEEP) return;
  var list=blocks(), i=0, j=list.length;
  while (i<j-1 && pageY(list[i])+list[i].offsetHeight<top-margin) i++;
  while (j-1>i && pageY(list[j-1])>bottom+margin) j--;
  if (i===0 && j===list.length) return;
  keep(function(){
    if (j<list.length) { var cut=lead(list[j]); while (cut.nextSibling) win.removeChild(cut.nextSibling); win.removeChild(cut); }
    if (i>0) { var stop=lead(list[i]); while (win.firstChild!==stop) win.removeChild(win.firstChild); }
    first+=i; count=j-i; spacers();
  });
}
function update(){
  pending=false;
  if (busy || failed) return;
  var top=w.scrollY, bottom=top+w.innerHeight, margin=2*w.innerHeight;
  var winTop=pageY(win), winBottom=winTop+win.offsetHeight;
  if (count===0 || bottom<winTop-margin || top>winBottom+margin) { jump(top); return; }
  if (first>0 && top-margin<winTop) {
    var n=Math.min(CHUNK, first);
    ask(first-n, n, function(posts){ keep(function(){
      win.insertBefore(posts, win.firstChild); first-=n; count+=n;
      measure(Array.prototype.slice.call(blocks(), 0, n)); spacers(); }); });
    return;
  }
  if (first+count<total && bottom+margin>winBottom) {
    var m=Math.min(CHUNK, total-first-count);
    ask(first+count, m, function(posts){ keep(function(){
      win.appendChild(posts); count+=m;
      measure(Array.prototype.slice.call(blocks(), count-m)); spacers(); }); });
    return;
  }
  prune(top, bottom, margin);
}
function schedule(){ if (!pending) { pending=true; w.requestAnimationFrame(update); } }
d.addEventListener('DOMContentLoaded', function(){
  win=d.getElementById('postWindow');
  if (!win) return;
  before=win.previousElementSibling; after=win.nextElementSibling;
  source=win.getAttribute('data-source');
  total=+win.getAttribute('data-total'); first=+win.getAttribute('data-first');
  count=blocks().length;
  measure(blocks()); spacers();
  var u=win.querySelector("a[name='u']");
  if (u) u.scrollIntoView(); else w.scrollTo(0, d.documentElement.scrollHeight);
  w.addEventListener('scroll', schedule, {passive:true});
  w.addEventListener('resize', schedule);
  schedule();
});
})();)JS");
}

} // namespace PageScripts
