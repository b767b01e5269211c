# SPDX-License-Identifier: Apache-2.0
"""Builds the extension sylvert._sylvert with CMake, for setuptools (pyproject.toml).

    pip install --no-build-isolation .

CMake configures the source tree for the interpreter that runs this (the one pip runs
with, whose headers it needs: Debian's python3-dev for /usr/bin/python3) and builds the
extension's target alone; the extension goes into the package beside the files of
python/sylvert. Set SYLVERT_BUILD_DIR to build outside the source tree (everything
setuptools and CMake make goes there); CMAKE_BUILD_PARALLEL_LEVEL, CMAKE_GENERATOR and
the other variables of CMake's environment apply.
"""

import hashlib
import os
import re
import subprocess
import sys
import sysconfig

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

SOURCE = os.path.dirname(os.path.abspath(__file__))
TARGET = "sylvert_python"  # the extension's target in python/CMakeLists.txt


def project_version():
    with open(os.path.join(SOURCE, "CMakeLists.txt"), encoding="utf-8") as f:
        found = re.search(r"project\(sylvert VERSION ([0-9.]+)", f.read())
    if found is None:
        raise RuntimeError("CMakeLists.txt names no version of the project sylvert")
    return found.group(1)


class CMakeExtension(Extension):
    """An extension that CMake builds: setuptools compiles no source of it."""

    def __init__(self, name):
        super().__init__(name, sources=[])


class CMakeBuild(build_ext):
    def build_extension(self, ext):
        # A build tree for each interpreter: CMake keeps the headers that it found for the
        # first one it was given. The interpreters of virtual environments made from the
        # same one share it.
        interpreter = f"{os.path.realpath(sys.executable)} {sys.version}"
        key = hashlib.sha256(interpreter.encode()).hexdigest()[:12]
        build_dir = os.path.abspath(os.path.join(self.build_temp, "cmake-" + key))
        configure = [
            "cmake", "-S", SOURCE, "-B", build_dir,
            "-DCMAKE_BUILD_TYPE=Release",
            f"-DPython3_EXECUTABLE={sys.executable}",
            "-DSYLVERT_PYTHON=ON",  # fails at configure time where pybind11 is missing
            "-DSYLVERT_TESTS=OFF", "-DSYLVERT_BENCH=OFF", "-DSYLVERT_FUZZ=OFF",
        ]
        build = ["cmake", "--build", build_dir, "--target", TARGET]
        if self.parallel:
            build += ["--parallel", str(self.parallel)]
        elif "CMAKE_BUILD_PARALLEL_LEVEL" not in os.environ:
            build += ["--parallel", str(os.cpu_count() or 1)]
        subprocess.run(configure, check=True)
        subprocess.run(build, check=True)

        # The file of the interpreter that runs this, which the CMake build must have made
        # (it is named by the interpreter's EXT_SUFFIX, as pybind11 names it).
        made = os.path.join(build_dir, "python", "sylvert",
                            "_sylvert" + sysconfig.get_config_var("EXT_SUFFIX"))
        if not os.path.isfile(made):
            raise RuntimeError(f"CMake built no {made} for {sys.executable}")
        destination = self.get_ext_fullpath(ext.name)
        os.makedirs(os.path.dirname(destination), exist_ok=True)
        self.copy_file(made, destination)


# With SYLVERT_BUILD_DIR, the build tree and the package's metadata go there, and the
# source tree stays as it was.
options = {}
if os.environ.get("SYLVERT_BUILD_DIR"):
    work = os.path.abspath(os.environ["SYLVERT_BUILD_DIR"])
    os.makedirs(work, exist_ok=True)
    options = {"build": {"build_base": work}, "egg_info": {"egg_base": work}}

setup(
    version=project_version(),
    ext_modules=[CMakeExtension("sylvert._sylvert")],
    cmdclass={"build_ext": CMakeBuild},
    options=options,
)
