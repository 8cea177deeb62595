#!/usr/bin/env bash
# Fails when a header of the project includes a heavy outside header (JSON, Bullet,
# Recast/Detour, SDL, GL/EGL, curl, plist, httplib, ffmpeg), or when a JSON decoder
# header is included by another header. Such headers cost seconds in every file that
# includes them, so they belong in .cpp files; headers use nlohmann/json_fwd.hpp,
# forward declarations or opaque types. Test and benchmark helpers are exempt: only their
# own .cpp files include them, and the tests compile them into a precompiled header.
set -euo pipefail
cd "$(dirname "$0")/.."

heavy='#include[[:space:]]*<(nlohmann/json\.hpp|bullet/|btBullet|Bullet|LinearMath/|BulletCollision/|BulletDynamics/|recastnavigation/|Recast|Detour|SDL|GLES|GL/|EGL/|KHR/|curl/|plist/|httplib\.h|libav)'
# Headers that decode designer JSON inline; only the .cpp files that register component
# types include them (through TypeRegistry.h).
decoders='platform/templates/FieldCodec.h platform/templates/TypeRegistry.h platform/tween/TweenFields.h'

# Private headers of one folder's implementation over a heavy library: allowed because
# only that folder's .cpp files include them (checked below), which need the library anyway.
# JsonInstances.h is otherwise named only by the precompiled headers (cmake/BuildSpeed.cmake).
private='platform/physics/BulletWorld.h platform/json/JsonInstances.h'

status=0
for p in $private; do
  if git grep -l -F "#include \"$p\"" -- '*.h' '*.hpp' | grep -q .; then
    echo "$p: a private implementation header may only be included by .cpp files" >&2
    status=1
  fi
  folder=$(dirname "$p")
  if git grep -l -F "#include \"$p\"" -- '*.cpp' | grep -v "^$folder/" | grep -q .; then
    echo "$p: a private implementation header may only be included inside $folder/" >&2
    status=1
  fi
done
mapfile -t headers < <(git ls-files -co --exclude-standard -- '*.h' '*.hpp' | grep -v -E '^(tests|bench)/' |
  while read -r f; do [ -f "$f" ] && echo "$f"; done)
for h in "${headers[@]}"; do
  case " $decoders $private " in *" $h "*) continue ;; esac
  if grep -n -E "$heavy" "$h" >/dev/null; then
    grep -n -E "$heavy" "$h" | sed "s|^|$h:|" >&2
    status=1
  fi
  for d in $decoders; do
    if grep -n -F "#include \"$d\"" "$h" >/dev/null; then
      echo "$h: includes the JSON decoder header $d; include platform/templates/TemplateRef.h or move it to the .cpp" >&2
      status=1
    fi
  done
done
if [ $status -ne 0 ]; then
  echo "heavy headers belong in .cpp files (see cmake/README.md)" >&2
fi
exit $status
