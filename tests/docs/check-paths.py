#!/usr/bin/env python3
"""Every file a document names exists.

Usage: check-paths.py SOURCE_DIR [DOCUMENT...]

Without documents it reads README.md, ARCHITECTURE.md, docs/*.md and vcl/*/README.md. In each
it looks at the inline code spans (`...`) and the links ([...](...)) outside fenced code blocks,
and at every word in them that names a file of the repository:

- a word with a slash whose first part is a top-level entry of the repository (`vcl/qt/...`,
  `tests/...`) or that ends in a source file's suffix (below), from the source folder; one that
  starts with ./ or ../, or with an entry of the document's own folder, from that folder;
- a link's target, from the document's folder;
- a bare file name of a source kind (`MemoryPeers.cpp`, `Peers.h`, `run.sh`): some file of that
  name must exist in the tree, or in the document's own folder.

A word may end in `.*` (`vcl/Guard.*`: some file starting so) or name a unit without its
extension (`vcl/SysUtils`: a file or folder, or one with an extension). Paths under the build
folders, words with placeholders (<name>) and absolute paths are not the repository's. It prints
every name that is missing, with the document and line, and fails if there is one.
"""

import glob
import os
import re
import sys

# Bare names of these kinds are the repository's own sources, scripts and documents.
SOURCE_SUFFIXES = (".cpp", ".h", ".py", ".sh", ".md", ".cmake", ".in", ".wxs", ".supp", ".rc")
# What the builds make; documents name those places, which need not exist in a clean tree.
BUILT = re.compile(r"^(build[^/]*)(/|$)")
SKIPPED_DIRS = {".git", "__pycache__"}

CODE_SPAN = re.compile(r"(`+)(.+?)\1")
LINK = re.compile(r"\]\(([^)\s]+)(?:\s+\"[^\"]*\")?\)")
FENCE = re.compile(r"^\s*(```|~~~)")


def default_documents(root):
    names = ["README.md", "ARCHITECTURE.md"]
    names += sorted(os.path.relpath(p, root) for p in glob.glob(os.path.join(root, "docs", "*.md")))
    names += sorted(os.path.relpath(p, root) for p in glob.glob(os.path.join(root, "vcl", "*", "README.md")))
    return names


def tree_names(root):
    names = set()
    for folder, dirs, files in os.walk(root):
        dirs[:] = [d for d in dirs if d not in SKIPPED_DIRS and not BUILT.match(d)]
        names.update(files)
        names.update(dirs)
    return names


def exists(path):
    """A file or folder; `x.*` some file starting with x.; a unit named without its extension."""
    if path.endswith(".*"):
        return bool(glob.glob(glob.escape(path[:-2]) + ".*"))
    return os.path.exists(path) or bool(glob.glob(glob.escape(path) + ".*"))


def words(span):
    # A span may be a command line (`python3 tests/e2e/schemes.py build/app/calbirex`) or an
    # option (`-DCMAKE_TOOLCHAIN_FILE=cmake/...`): each word, and the value after an =.
    for word in span.split():
        yield word.split("=")[-1].strip(",;:()")


def named_path(word, root, doc_dir, top_level):
    """The path (from the source folder) a word names, a bare name, or None when it names none."""
    if not word or "<" in word or ">" in word or "://" in word or word.startswith(("/", "~", "$", "-")):
        return None
    if "\\" in word or "|" in word or "{" in word or "%" in word:
        return None
    if "/" in word:
        word = word.rstrip("/")
        first = word.split("/")[0]
        if first in (".", ".."):
            return os.path.normpath(os.path.join(doc_dir, word))
        if BUILT.match(word):
            return None
        if first in top_level:
            return word
        if doc_dir and os.path.exists(os.path.join(root, doc_dir, first)):
            return os.path.join(doc_dir, word)
        return word if word.endswith(SOURCE_SUFFIXES) else None
    if word.endswith(SOURCE_SUFFIXES) and re.fullmatch(r"[\w+-][\w.+-]*", word):
        return ("bare", word)
    return None


def check(root, documents):
    top_level = {e for e in os.listdir(root) if e not in SKIPPED_DIRS and not BUILT.match(e)}
    names = tree_names(root)
    missing = []
    for document in documents:
        doc_dir = os.path.dirname(document)
        if not os.path.isfile(os.path.join(root, document)):
            missing.append(f"{document}: the document itself")
            continue
        with open(os.path.join(root, document), encoding="utf-8") as f:
            lines = f.read().splitlines()
        fenced = False
        for number, line in enumerate(lines, 1):
            if FENCE.match(line):
                fenced = not fenced
                continue
            if fenced:
                continue
            found = []
            for _, span in CODE_SPAN.findall(line):
                found += [named_path(w, root, doc_dir, top_level) for w in words(span)]
            for target in LINK.findall(line):
                target = target.split("#")[0]
                if target and not re.match(r"^[a-z]+:", target):
                    found.append(os.path.normpath(os.path.join(doc_dir, target)))
            for path in found:
                if path is None:
                    continue
                if isinstance(path, tuple):
                    name = path[1]
                    if name not in names and not os.path.exists(os.path.join(root, doc_dir, name)):
                        missing.append(f"{document}:{number}: {name} (no file of that name)")
                elif not exists(os.path.join(root, path)):
                    missing.append(f"{document}:{number}: {path}")
    return missing


def main():
    if len(sys.argv) < 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    root = os.path.abspath(sys.argv[1])
    documents = sys.argv[2:] or default_documents(root)
    missing = check(root, documents)
    for entry in missing:
        print(f"missing: {entry}")
    print(f"{len(documents)} documents read, {len(missing)} missing paths")
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())
