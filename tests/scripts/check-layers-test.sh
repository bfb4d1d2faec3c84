#!/usr/bin/env bash
# The layer check on small planted trees: it passes a tree whose includes
# follow the order and fails one with an include against it, whether the
# include names the layer's folder, climbs with "..", or uses a bare name.
set -uo pipefail
check=${1:?path of check-layers.sh}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

plant() { # plant TREE FILE TEXT
  mkdir -p "$(dirname "$work/$1/$2")"
  printf '%s\n' "$3" >"$work/$1/$2"
}

expect() { # expect TREE STATUS [TEXT-IN-OUTPUT]
  local out status
  out=$(bash "$check" "$work/$1" 2>&1)
  status=$?
  if [[ $status -ne $2 ]]; then
    echo "FAIL $1: exit $status, expected $2"; echo "$out"; failures=$((failures + 1))
  elif [[ -n ${3:-} && $out != *"$3"* ]]; then
    echo "FAIL $1: output lacks \"$3\""; echo "$out"; failures=$((failures + 1))
  else
    echo "ok   $1"
  fi
}

base() { # base TREE: a tree whose includes all point down
  plant "$1" src/records/PhotoRecords.h '#pragma once'
  plant "$1" src/service/APIError.h '#include "records/PhotoRecords.h"'
  plant "$1" src/state/AppState.h '#include "service/APIError.h"
#include <QObject>'
  plant "$1" src/watermark/Colors.h '#include <QColor>'
  plant "$1" src/watermark/Engine.cpp '#include "Colors.h"
#include "records/PhotoRecords.h"'
  plant "$1" src/features/auth/LoginController.h '#include "state/AppState.h"'
  plant "$1" src/app/Main.cpp '#include "LoginController.h"'
  plant "$1" tests/state/tst_state.cpp '#include "../../src/state/AppState.h"'
}

base clean
expect clean 0

base named
plant named src/watermark/Overlay.cpp '#include "state/AppState.h"'
expect named 1 "src/watermark/Overlay.cpp:1: watermark may not include state"

base climbing
plant climbing src/records/Reading.h '#include "../service/APIError.h"'
expect climbing 1 "records may not include service"

base bare
plant bare src/library/Model.cpp '  #  include "AppState.h"'
expect bare 1 "library may not include state"

base sideways
plant sideways src/watermark/Save.cpp '#include <platform/PhotoLibrary.h>'
plant sideways src/platform/PhotoLibrary.h '#pragma once'
expect sideways 1 "watermark may not include platform"

base upward
plant upward src/state/Uses.cpp '#include "features/auth/LoginController.h"'
expect upward 1 "state may not include features"

((failures == 0)) || exit 1
