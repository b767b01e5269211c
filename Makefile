# SPDX-License-Identifier: Apache-2.0
# Thin wrappers over the CMake presets; see README.md.
.PHONY: all demo test clean

all:
	cmake --preset default
	cmake --build --preset default

# Builds the command and both classic programs (nothing else), takes the bundled
# romanised sample through sylvert and through both classic programs, shows the first
# lines of the Tibetan and says where the results are. Needs only a compiler, CMake and
# GoogleTest (for the configure step). The sample has a few deliberate misspellings, so
# diagnostics appear on the terminal.
demo:
	cmake --preset default
	cmake --build --preset default --target sylvert_command sylvert1 sylvert3
	@mkdir -p out
	build/default/command/sylvert samples/sample.txt -o out/sample.bo.txt
	build/default/programs/sylvert1 samples/sample.txt out/sample.lc
	build/default/programs/sylvert3 out/sample.lc out/sample.utf16
	@echo; head -n 5 out/sample.bo.txt; echo "..."
	@echo "wrote out/sample.bo.txt (UTF-8 Tibetan, by sylvert) and out/sample.utf16 (UTF-16LE, by sylvert1 and sylvert3)"

# Installs what the tests need (tools/install-dependencies), then configures, builds and
# runs the whole test suite: the native build's tests, then the WebAssembly module's and
# the page's in node and Chromium (which compare with the native command), and closes
# with a summary that names every skipped test and why.
test:
	tools/install-dependencies
	@rm -f build/default/junit.xml build/wasm/junit.xml
	@status=0; \
	cmake --workflow --preset default || status=1; \
	cmake --workflow --preset wasm || status=1; \
	tools/test-summary build/default/junit.xml build/wasm/junit.xml || status=1; \
	exit $$status

clean:
	rm -rf build out
