#!/usr/bin/env bash
# The layer check must find a window header in a core file, however it is
# written, and pass a core that includes only core and Qt Core/Network headers.
set -uo pipefail
check="$1/scripts/check-layers"
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT

make_tree() {
  rm -rf "$root"/*
  mkdir -p "$root"/store "$root"/download "$root"/app
  printf '#include "store/Library.h"\n#include <QString>\n#include <QNetworkReply>\n#include <QtCore/qobject.h>\n#include <memory>\n' \
    > "$root/download/Fine.cpp"
  printf 'class Window;\n' > "$root/app/Window.h"
}

failures=0
expect() { # expect PASS|FAIL NAME LINE-TO-ADD-TO-A-CORE-FILE
  make_tree
  [ -n "$3" ] && printf '%s\n' "$3" >> "$root/store/Thing.h"
  if "$check" "$root" >/dev/null 2>&1; then got=PASS; else got=FAIL; fi
  if [ "$got" != "$1" ]; then
    echo "case '$2': expected $1, got $got" >&2
    failures=$((failures + 1))
  fi
}

expect PASS "core and Qt Core/Network only" ''
expect FAIL "a header of the window folder" '#include "app/Window.h"'
expect FAIL "a header of the widgets folder" '#  include "widgets/FlatButton.h"'
expect FAIL "Qt Widgets by class" '#include <QWidget>'
expect FAIL "Qt Gui by module path" '#include <QtGui/qcolor.h>'
expect FAIL "Qt WebEngine" '#include <QWebEngineView>'
exit $((failures > 0))
