#!/bin/sh
# The real program, its viewer from the plugin as users get it: on Qt's
# offscreen platform, and on a real X display (Xvfb, drawing with OpenGL).
# Its window paints, shows the library, then the viewer comes with the
# graphics context the browser engine shares and shows the thread asked
# for; the program ends cleanly. Without that context the engine crashes as
# it starts.
# usage: viewer-from-plugin.sh offscreen|xcb PROGRAM COMPANION
set -eu
platform=$1
program=$2
companion=$3
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
mkdir -p "$dir/config" "$dir/run"
chmod 700 "$dir/run"
"$companion" create "$dir/library.mdb" >/dev/null
sqlite3 "$dir/library.mdb" "INSERT INTO tblTopics (ID, FTitle, CatID, FAuthor, Furl) VALUES
  (1, '【原创】我在北京的十年', 0, '煮酒论史', 'http://www.tianya.cn/publicforum/content/free/1/100001.shtml');
  INSERT INTO tblArticles (FPostTitle, FPostContent, TopicID, FPosturl, FRead) VALUES
  ('作者：煮酒论史　回复日期：2011-1-1 08:00:00', '<div class=\"post\">　　这是一段帖子的正文。</div>', 1, '100001', 0);"
export HOME="$dir" XDG_CONFIG_HOME="$dir/config" XDG_RUNTIME_DIR="$dir/run" \
  QT_QPA_PLATFORM="$platform" VELMORA_STARTUP_TRACE=1

# expect MARKS ARGUMENT...: runs the program and holds its marks to MARKS.
expect() {
  want=$1
  shift
  status=0
  if [ "$platform" = xcb ]; then
    timeout 300 xvfb-run -a -s "-screen 0 1024x768x24" "$program" "$dir/library.mdb" "$@" \
      >"$dir/out" 2>&1 || status=$?
  else
    timeout 300 "$program" "$dir/library.mdb" "$@" >"$dir/out" 2>&1 || status=$?
  fi
  marks=$(grep -E '^(painted|filled|viewer made|viewer ready|viewer missing)$' "$dir/out" | tr '\n' ',')
  # The engine says so when it finds no shared context, and then draws
  # without one or not at all.
  if [ "$status" -ne 0 ] || [ "$marks" != "$want" ] || grep -q 'initialized from a plugin' "$dir/out"; then
    echo "$*: exit status $status, marks: $marks (expected $want)"
    cat "$dir/out"
    exit 1
  fi
}

# A thread asked for at start is shown with the first paint.
expect "painted,viewer made,viewer ready," --thread 1
# Otherwise the starters follow the first paint; on Xvfb the viewer shows
# no first page without a thread, so that case runs offscreen.
[ "$platform" = xcb ] || expect "painted,filled,viewer made,viewer ready,"
