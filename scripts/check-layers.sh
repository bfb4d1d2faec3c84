#!/usr/bin/env bash
# Fails when a file includes a header from a layer it may not depend on.
#
#   scripts/check-layers.sh [ROOT]     (ROOT: the source tree, default this one)
#
# The layers are the folders under src/ and the programs beside it. The table
# below is the one place that says which may include which; a layer may always
# include its own files. docs/architecture.md draws the same picture.
#
# An include is resolved the way the build does: against the including file's
# folder, then src/, then the root; a bare name not found beside the file is
# looked up by file name under src/ (as the screens' include folders do). An
# include that resolves to no project file (Qt, the C++ library) is ignored.
set -euo pipefail

root=$(cd "${1:-$(dirname "$0")/..}" && pwd)

declare -A may=(
  [records]=""
  [service]="records"
  [platform]="records service"
  [watermark]="records"
  [library]="records"
  [state]="records service platform watermark library"
  [features]="records service platform watermark library state"
  [app]="records service platform watermark library state features"
  [cli]="records service platform watermark library state"
  [devservice]=""
  [fuzz]="records"
  [tools]="records service platform watermark library state features app devservice"
  [tests]="records service platform watermark library state features app cli devservice"
  [bench]="records service platform watermark library state features app devservice tests"
)

# Sets `layer` to the layer of a path relative to the root, or to nothing.
layer_of() {
  local rel=$1 rest
  layer=${rel%%/*}
  if [[ $layer == src ]]; then
    rest=${rel#src/}
    layer=${rest%%/*}
  fi
  [[ -n ${may[$layer]+set} ]] || layer=""
}

# Sets `normal` to a relative path without "." and ".." steps.
normalize() {
  local part
  local -a out=()
  local IFS=/
  for part in $1; do
    case $part in
      "" | .) ;;
      ..) ((${#out[@]} > 0)) && unset 'out[${#out[@]}-1]' ;;
      *) out+=("$part") ;;
    esac
  done
  normal="${out[*]}"
}

# File names under src/, for bare includes; a name used by two layers is
# ambiguous and skipped.
declare -A by_name=()
while IFS= read -r -d '' f; do
  name=${f##*/}
  rel=${f#"$root"/}
  if [[ -n ${by_name[$name]+set} ]]; then by_name[$name]=ambiguous; else by_name[$name]=$rel; fi
done < <(find "$root/src" -type f \( -name '*.h' -o -name '*.hpp' \) -print0)

# Sets `target` to the project file an include names (relative to the root),
# or to nothing.
resolve() {
  local dir=$1 inc=$2 candidate
  target=""
  for candidate in "$dir/$inc" "src/$inc" "$inc"; do
    if [[ -f $root/$candidate ]]; then
      normalize "$candidate"
      target=$normal
      return
    fi
  done
  if [[ $inc != */* && -n ${by_name[$inc]+set} && ${by_name[$inc]} != ambiguous ]]; then
    target=${by_name[$inc]}
  fi
}

violations=0
while IFS= read -r -d '' file; do
  rel=${file#"$root"/}
  layer_of "$rel"
  from=$layer
  [[ -z $from ]] && continue
  dir=${rel%/*}
  lineno=0
  while IFS= read -r line; do
    lineno=$((lineno + 1))
    [[ $line =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*[\"\<]([^\"\>]+)[\"\>] ]] || continue
    resolve "$dir" "${BASH_REMATCH[1]}"
    [[ -z $target ]] && continue
    layer_of "$target"
    to=$layer
    [[ -z $to || $to == "$from" ]] && continue
    if [[ " ${may[$from]} " != *" $to "* ]]; then
      echo "$rel:$lineno: $from may not include $to ($target)"
      violations=$((violations + 1))
    fi
  done < "$file"
done < <(find "$root/src" "$root/cli" "$root/devservice" "$root/tools" "$root/tests" \
           "$root/bench" "$root/fuzz" -type f \
           \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' -o -name '*.cc' \) \
           -print0 2>/dev/null)

if ((violations > 0)); then
  echo "check-layers: $violations include(s) against the layer order" >&2
  exit 1
fi
echo "check-layers: every include follows the layer order"
