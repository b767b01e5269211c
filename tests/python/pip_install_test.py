# SPDX-License-Identifier: Apache-2.0
"""pip installs the source tree into a fresh virtual environment, as the README tells a
user to, and the installed package works and is typed:

    python3 pip_install_test.py SOURCE_DIR

In a temporary directory: python3 -m venv --system-site-packages (which sees Debian's
setuptools and wheel), pip install --no-build-isolation --no-index SOURCE_DIR (nothing
fetched; CMake builds in the temporary directory, SYLVERT_BUILD_DIR, and the source tree
stays as it was), then, outside the source tree, the package imported from the
environment and a text converted, examples/convert_text.py run, and Debian's mypy
pointed at the environment: --strict passes on the example and on the package's own
code, and rejects each line of typing/wrong_types.py marked "# rejected", so that the
installed types are the ones used. Where a Debian package it needs is missing, prints
"SKIPPED: " and the package, and exits with 77.
"""

import importlib.util
import os
import re
import subprocess
import sys
import tempfile

SKIPPED = 77
HERE = os.path.dirname(os.path.abspath(__file__))

# What the test needs of the interpreter, with the Debian package that brings it.
# (The environment's pip comes with python3-venv.)
NEEDED = [("ensurepip", "python3-venv"), ("setuptools", "python3-setuptools"),
          ("wheel", "python3-wheel"), ("mypy", "python3-mypy")]


def skip(package, what):
    print(f"SKIPPED: {package} is not installed ({what}), the pip install not tested")
    sys.exit(SKIPPED)


def run(command, cwd, env=None, expect=0):
    """Runs command and gives its output; fails the test with it on another status."""
    done = subprocess.run(command, cwd=cwd, env=env, stdout=subprocess.PIPE,
                          stderr=subprocess.STDOUT, text=True)
    if done.returncode != expect:
        sys.exit(f"{' '.join(command)} ended with status {done.returncode}, not {expect}:\n"
                 f"{done.stdout}")
    return done.stdout


def rejected_lines(path):
    with open(path, encoding="utf-8") as f:
        return {number for number, line in enumerate(f, 1) if line.endswith("# rejected\n")}


def main():
    source = os.path.abspath(sys.argv[1])
    for module, package in NEEDED:
        if importlib.util.find_spec(module) is None:
            skip(package, f"no module {module} for {sys.executable}")

    with tempfile.TemporaryDirectory(prefix="sylvert-pip-") as work:
        env = {name: value for name, value in os.environ.items()
               if not name.startswith(("PYTHON", "PIP_", "VIRTUAL_ENV"))}
        env.update(PYTHONNOUSERSITE="1", PYTHONDONTWRITEBYTECODE="1",
                   SYLVERT_BUILD_DIR=os.path.join(work, "build"))
        env.setdefault("CMAKE_BUILD_PARALLEL_LEVEL", "4")
        venv = os.path.join(work, "venv")
        python = os.path.join(venv, "bin", "python")
        created = subprocess.run([sys.executable, "-m", "venv", "--system-site-packages", venv],
                                 stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        if created.returncode != 0:
            if "ensurepip" in created.stdout:
                skip("python3-venv", created.stdout.strip().split("\n")[0])
            sys.exit(f"python3 -m venv failed:\n{created.stdout}")

        run([os.path.join(venv, "bin", "pip"), "install", "--no-build-isolation", "--no-index",
             "--disable-pip-version-check", source], cwd=work, env=env)

        # The package of the environment, not the source tree's python/sylvert.
        printed = run([python, "-c",
                       "import importlib.metadata, sylvert\n"
                       "print(sylvert._sylvert.__file__)\n"
                       "print(importlib.metadata.version('sylvert'), sylvert.__version__)\n"
                       "print(sylvert.to_unicode('bkra shis bde legs/').text)\n"],
                      cwd=work, env=env).split("\n")
        installed = os.path.dirname(printed[0])
        if not installed.startswith(venv + os.sep):
            sys.exit(f"sylvert was imported from {installed}, not from {venv}")
        version, library_version = printed[1].split()
        if version != library_version:
            sys.exit(f"the package says version {version}, its library {library_version}")
        if printed[2] != "བཀྲ་ཤིས་བདེ་ལེགས།":
            sys.exit(f"the installed package converts bkra shis bde legs/ to {printed[2]!r}")
        for name in ["__init__.py", "_sylvert.pyi", "py.typed"]:
            if not os.path.isfile(os.path.join(installed, name)):
                sys.exit(f"{name} was not installed into {installed}")
        example = os.path.join(source, "examples", "convert_text.py")
        shown = run([python, example, "bkra shis bde legs/"], cwd=work, env=env)
        if shown != "བཀྲ་ཤིས་བདེ་ལེགས།\nbkra shis bde legs/\n":
            sys.exit(f"examples/convert_text.py printed:\n{shown}")

        mypy = [sys.executable, "-m", "mypy", "--strict", "--python-executable", python,
                "--cache-dir", os.path.join(work, "mypy-cache")]
        run(mypy + [example], cwd=work, env=env)
        run(mypy + [os.path.join(source, "python", "sylvert")], cwd=work, env=env)
        wrong = os.path.join(HERE, "typing", "wrong_types.py")
        report = run(mypy + [wrong], cwd=work, env=env, expect=1)
        found = {int(line) for line in re.findall(r"^[^\n]*wrong_types\.py:(\d+): error:", report,
                                                  re.MULTILINE)}
        if found != rejected_lines(wrong):
            sys.exit(f"mypy rejects lines {sorted(found)} of {wrong}, not those marked:\n{report}")
    print(f"pip installs {source} into a virtual environment; the package converts, and mypy "
          "checks its types")


if __name__ == "__main__":
    main()
