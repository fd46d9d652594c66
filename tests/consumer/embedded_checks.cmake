# Velmora added to another project brings its libraries only: no tests,
# benchmarks, programs or install rules of its own unless asked for.
foreach(target test_unit vlmr_test_support velmora_bench mirrorwell make_textures
               buttons_example vlmr_probe)
  if(TARGET ${target})
    message(FATAL_ERROR "Velmora added to another project builds '${target}' by default")
  endif()
endforeach()
if(VELMORA_INSTALL)
  message(FATAL_ERROR "Velmora added to another project installs itself by default")
endif()
