# Thin wrappers over the CMake presets; see README.md.
.PHONY: all demo test clean

all:
	cmake --preset default
	cmake --build --preset default

# Converts the bundled sample and says where the result is.
demo: all
	@mkdir -p out
	build/default/converter/sylvert3 samples/sample.lc out/sample.utf16
	@echo "wrote out/sample.utf16 (UTF-16LE); for UTF-8: iconv -f UTF-16 -t UTF-8 out/sample.utf16"

# Configures, builds and runs the whole test suite.
test:
	cmake --workflow --preset default

clean:
	rm -rf build out
