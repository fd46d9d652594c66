#!/usr/bin/env bash
# CI step: everything over the GL layer (VELMORA_GL=es3) on an OpenGL ES 3
# context. One build tree with only what the step runs: the programs, the
# examples and the GL, pixel and layer suites. Every recorded visual test
# passes against the desktop references; the suites skip, with the reason,
# what the layer does not cover.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
"$root/scripts/setup.sh"
build=$root/build-es3
# GLU's source, which this build compiles (the system's GLU links desktop GL).
"$root/scripts/fetch_glu_source.sh" "$build/glu-source"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_WARNINGS_AS_ERRORS=ON \
  -DVELMORA_GL=es3 -DCMAKE_UNITY_BUILD=ON -DVELMORA_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j2 --target mirrorwell boxshot spherezone program_textures examples \
  buttons_example button_bitmap_files crate_tutorial test_gl test_pixels test_layer
# Outside the layer, so not run here: feedback mode (glRenderMode(GL_FEEDBACK)),
# through which these tests read back the vertices the library sends; the
# layer answers it with GL_INVALID_ENUM, and what those calls draw is held by
# the visual tests above instead.
outside='^gl\.(RenderState\.PointLightMoves|UseFontOutlines\.OneListPerCharacterFromTheBase'
outside+='|CaptureEmission\.|OutlineFont\.(CharactersHaveMetrics|ExtrusionAddsABackFace'
outside+='|LinesFormatTraces)|OutlineTextTest\.(StringOriginAndScale|ExtrusionDepth)'
outside+='|Primitives\.(LineAndLineFree|CubeFaces|DiscIsAFan|DiscLeavesCulling|RingHasFaces'
outside+='|WireBoxDraws|SuppressionWithholds))'
ctest --test-dir "$build" --output-on-failure -j2 -L "visual|gl|pixels|layer" -E "$outside"
