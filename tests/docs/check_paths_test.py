#!/usr/bin/env python3
"""The path check on a small tree of its own: it finds each kind of missing name, and only those."""

import importlib.util
import os
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
spec = importlib.util.spec_from_file_location("check_paths", os.path.join(HERE, "check-paths.py"))
check_paths = importlib.util.module_from_spec(spec)
spec.loader.exec_module(check_paths)

FILES = [
    "README.md",
    "vcl/Guard.cpp",
    "vcl/Guard.h",
    "vcl/qt/QtForms.cpp",
    "vcl/qt/README.md",
    "scripts/run",
    "docs/performance.md",
    "docs/screenshots/main.png",
]

# (what a document says, the missing names the check reports for it)
CASES = [
    ("`vcl/Guard.cpp` and `vcl/Guard.*`", []),
    ("the unit `vcl/Guard`, the folder `vcl/qt/`", []),
    ("`scripts/run` and `scripts/test --windows`", ["scripts/test"]),
    ("`vcl/memory/MemoryPeer.cpp`", ["vcl/memory/MemoryPeer.cpp"]),
    ("`test/front/KeysTest.cpp` (no such folder), `test/front/`", ["test/front/KeysTest.cpp"]),
    ("`vcl/Forms.*`", ["vcl/Forms.*"]),
    ("bare `QtForms.cpp` and `MemoryPeer.cpp`", ["MemoryPeer.cpp (no file of that name)"]),
    ("`python3 tests/e2e/suite.py build/app/calbirex`", ["tests/e2e/suite.py"]),
    ("`-DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/x.cmake`", ["cmake/toolchains/x.cmake"]),
    ("[notes](docs/performance.md#start) ![a](docs/screenshots/gone.png)", ["docs/screenshots/gone.png"]),
    ("[web](https://example.org/x.md), [mail](mailto:a@example.org)", []),
    ("`build/app/calbirex`, `build-windows/msi/x.msi`, `/etc/fonts`, `~/.local`", []),
    ("`tests/front/<Control>Test.cpp`, `calbirex.exe`, `TRect`/`TSize`", []),
    ("```\n`vcl/Missing.cpp` in a fenced block\n```", []),
]


class CheckPathsTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.root = self.tmp.name
        for name in FILES:
            path = os.path.join(self.root, name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            open(path, "w").close()

    def tearDown(self):
        self.tmp.cleanup()

    def missing(self, document, text):
        with open(os.path.join(self.root, document), "w", encoding="utf-8") as f:
            f.write(text + "\n")
        return [entry.split(": ", 1)[1] for entry in check_paths.check(self.root, [document])]

    def test_each_kind_of_name(self):
        for text, expected in CASES:
            with self.subTest(text=text):
                self.assertEqual(self.missing("README.md", text), expected)

    def test_a_backend_readme_names_its_folder_relative_to_itself(self):
        self.assertEqual(self.missing("vcl/qt/README.md", "`QtForms.cpp`, `../Guard.h`, `../Forms.h`"),
                         ["vcl/Forms.h"])

    def test_the_line_is_given(self):
        with open(os.path.join(self.root, "README.md"), "w", encoding="utf-8") as f:
            f.write("first\n\n`vcl/Gone.h`\n")
        self.assertEqual(check_paths.check(self.root, ["README.md"]), ["README.md:3: vcl/Gone.h"])

    def test_the_command_fails_naming_what_is_missing(self):
        with open(os.path.join(self.root, "README.md"), "w", encoding="utf-8") as f:
            f.write("`vcl/Gone.h`\n")
        sys.argv = ["check-paths.py", self.root, "README.md"]
        self.assertEqual(check_paths.main(), 1)
        with open(os.path.join(self.root, "README.md"), "w", encoding="utf-8") as f:
            f.write("`vcl/Guard.h`\n")
        self.assertEqual(check_paths.main(), 0)


if __name__ == "__main__":
    unittest.main()
