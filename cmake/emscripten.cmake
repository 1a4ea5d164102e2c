# WebAssembly with Debian's emscripten, for the web page (web/) and node:
#   export NODE_PATH=/usr/share/nodejs
#   cmake -S . -B build-wasm -DCMAKE_TOOLCHAIN_FILE=cmake/emscripten.cmake -DTARVIK_TESTS=OFF
#   cmake --build build-wasm -j8
# gives tarvik.js, tarvik.wasm and tarvik.worker.js: the engine with search
# threads, for a cross-origin isolated page and for node
# (node --no-experimental-fetch build-wasm/tarvik.js bench). With
# -DTARVIK_WASM_THREADS=OFF it gives tarvik.js and tarvik.wasm with one
# thread, for a page without isolation, where browsers have no shared memory.
# emscripten's JavaScript optimiser needs Debian's node-acorn, which node
# finds through NODE_PATH.
set(TARVIK_EMSCRIPTEN_ROOT /usr/share/emscripten CACHE PATH "emscripten's own folder")
include(${TARVIK_EMSCRIPTEN_ROOT}/cmake/Modules/Platform/Emscripten.cmake)

option(TARVIK_WASM_THREADS "WebAssembly with search threads (needs shared memory)" ON)
option(TARVIK_WASM_SIMD "WebAssembly's 128-bit vector instructions" ON)
option(TARVIK_WASM_LTO "Link-time optimisation of the WebAssembly engine" ON)
# emscripten's full -flto below in place of CMake's thin one, whose system
# libraries Debian's emscripten does not have
set(TARVIK_LTO OFF CACHE BOOL "Link-time optimisation in Release builds (see TARVIK_WASM_LTO)" FORCE)

set(tarvik_wasm_compile "")
# the engine's table and threads' stacks come from the heap, which grows as
# far as 1 GB: a browser that cannot give what Hash asks refuses the size
set(tarvik_wasm_link "-sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=128MB -sMAXIMUM_MEMORY=1GB \
-sTOTAL_STACK=8MB -sEXIT_RUNTIME=1 -sENVIRONMENT=web,worker,node -sEXPORTED_RUNTIME_METHODS=ccall \
--pre-js ${CMAKE_CURRENT_LIST_DIR}/../web/engine-glue.js")
if(TARVIK_WASM_SIMD)
  string(APPEND tarvik_wasm_compile " -msimd128")
endif()
if(TARVIK_WASM_LTO)
  string(APPEND tarvik_wasm_compile " -flto")
endif()
if(TARVIK_WASM_THREADS)
  string(APPEND tarvik_wasm_compile " -pthread")
  # main and its command loop run on a thread of their own, so that a read
  # may wait while the worker goes on receiving messages; the search thread
  # is there from the start
  string(APPEND tarvik_wasm_link " -pthread -sPROXY_TO_PTHREAD=1 -sPTHREAD_POOL_SIZE=2 \
-sDEFAULT_PTHREAD_STACK_SIZE=8MB")
endif()
set(CMAKE_CXX_FLAGS_INIT "${tarvik_wasm_compile}")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${tarvik_wasm_compile} ${tarvik_wasm_link}")
# The flags above are the first configuration's (CMake keeps them in the
# cache): tools/build-web configures afresh when this file changes.
# the test programs run under node, as the ARM64 ones run under qemu
set(CMAKE_CROSSCOMPILING_EMULATOR node;--no-experimental-fetch)
