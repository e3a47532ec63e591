#!/usr/bin/env bash
# The layer check must find every include that points to a higher folder
# (a window header in the core, however it is written, and an upward include
# between two core folders or two window folders), and pass a tree whose
# folders include only their own and lower ones.
set -uo pipefail
check="$1/scripts/check-layers"
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT

make_tree() {
  rm -rf "$root"/*
  mkdir -p "$root"/html "$root"/forum "$root"/store "$root"/download "$root"/reader \
    "$root"/widgets "$root"/viewer "$root"/app "$root"/cli
  printf '#include "store/Library.h"\n#include "html/GumboTree.h"\n#include <QString>\n#include <QNetworkReply>\n#include <QtCore/qobject.h>\n#include <memory>\n' \
    > "$root/download/Fine.cpp"
  printf '#include "viewer/Viewer.h"\n#include "widgets/FlatButton.h"\n#include "download/ThreadDownload.h"\n#include <QWidget>\n' \
    > "$root/app/Window.cpp"
  printf '#include "maintenance/FileOps.h"\n#include "cli/Cli.h"\n' > "$root/cli/main.cpp"
  printf 'class Window;\n' > "$root/app/Window.h"
}

failures=0
expect() { # expect PASS|FAIL NAME FILE LINE-TO-ADD
  make_tree
  [ -n "$4" ] && printf '%s\n' "$4" >> "$root/$3"
  if "$check" "$root" >/dev/null 2>&1; then got=PASS; else got=FAIL; fi
  if [ "$got" != "$1" ]; then
    echo "case '$2': expected $1, got $got" >&2
    failures=$((failures + 1))
  fi
}

expect PASS "each folder includes its own and lower folders" store/Thing.h ''
expect PASS "a folder includes its own headers" forum/Parser.cpp '#include "forum/ThreadPage.h"'
expect FAIL "a header of the window folder" store/Thing.h '#include "app/Window.h"'
expect FAIL "a header of the widgets folder" store/Thing.h '#  include "widgets/FlatButton.h"'
expect FAIL "Qt Widgets by class" store/Thing.h '#include <QWidget>'
expect FAIL "Qt Gui by module path" store/Thing.h '#include <QtGui/qcolor.h>'
expect FAIL "Qt WebEngine" store/Thing.h '#include <QWebEngineView>'
expect FAIL "the lowest folder includes a higher core folder" html/Tree.cpp '#include "forum/ThreadPage.h"'
expect FAIL "the store includes the download" store/Thing.h '#include "download/ThreadDownload.h"'
expect FAIL "the download includes the reader" download/Job.cpp '#include "reader/PostBody.h"'
expect FAIL "the viewer includes the window's panes" viewer/View.h '#include "app/MainWindow.h"'
expect FAIL "the widgets include the viewer" widgets/Button.h '#include "viewer/Viewer.h"'
expect FAIL "the window includes the companion" app/Window.cpp '#include "cli/CliArgs.h"'
expect FAIL "a folder outside the layers" reader/Page.cpp '#include "commands/FileOps.h"'
exit $((failures > 0))
