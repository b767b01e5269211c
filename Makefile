# SPDX-License-Identifier: Apache-2.0
# Thin wrappers over the CMake presets; see README.md.
.PHONY: all demo test clean

all:
	cmake --preset default
	cmake --build --preset default

# Takes the bundled romanised sample through both programs and says where the result is.
# The sample has a few deliberate misspellings, so diagnostics appear on the terminal.
demo: all
	@mkdir -p out
	build/default/programs/sylvert1 samples/sample.txt out/sample.lc
	build/default/programs/sylvert3 out/sample.lc out/sample.utf16
	@echo "wrote out/sample.utf16 (UTF-16LE Tibetan); as UTF-8: iconv -f UTF-16 -t UTF-8 out/sample.utf16"

# Configures, builds and runs the whole test suite.
test:
	cmake --workflow --preset default

clean:
	rm -rf build out
