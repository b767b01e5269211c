# SPDX-License-Identifier: Apache-2.0
# WebAssembly (wasm32-wasi) with Debian's clang 14, wasi-libc and libc++ for wasm32
# (packages clang-14 lld-14 wasi-libc libc++-14-dev-wasm32 libclang-rt-14-dev-wasm32).
# clang finds the WASI headers and libraries by itself. libc++ for wasm32 has neither
# exceptions nor threads; the library builds without both. SIMD and bulk memory, which
# every current browser and node have, make the conversion twice as fast.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR wasm32)
set(CMAKE_C_COMPILER clang-14)
set(CMAKE_CXX_COMPILER clang++-14)
set(CMAKE_C_COMPILER_TARGET wasm32-wasi)
set(CMAKE_CXX_COMPILER_TARGET wasm32-wasi)
set(CMAKE_C_FLAGS_INIT "-msimd128 -mbulk-memory")
set(CMAKE_CXX_FLAGS_INIT "-fno-exceptions -msimd128 -mbulk-memory")
set(SYLVERT_WASM ON)
