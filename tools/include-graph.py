#!/usr/bin/env python3
"""Prints which library includes which: for every library of the product
(tests and benchmarks left out), the libraries whose headers its files
include, with the number of including files and of include lines, and then
every circle in that graph.

    tools/include-graph.py [--build BUILD_DIR] [--files]

A source file belongs to the library that compiles it (the build folder's
compile_commands.json says which); a header belongs to the library of its
source of the same name, else to that of most sources in its folder (the
nearest folder above it that has some), and a generated header to the
library that makes it. --files lists, under each
edge, the including files."""

import argparse
import collections
import json
import os
import re
import sys

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^>"]+)[>"]', re.MULTILINE)
# Headers the build writes, and the library that provides each.
GENERATED = {
    "VelmoraParameterIds.h": "velmora_parameter_ids",
    "VelmoraContentKinds.h": "velmora_parameter_ids",
    "VelmoraResources.h": "velmora_resources",
    "VelmoraGuiResources.h": "velmora_gui_resources",
    "VelmoraBrowserResources.h": "velmora_browser_resources",
}
LEFT_OUT = ("tests/", "bench/")


def library_of_object(output):
    match = re.search(r"CMakeFiles/([^/]+)\.dir/", output)
    return match.group(1) if match else None


def source_libraries(build):
    with open(os.path.join(build, "compile_commands.json")) as f:
        commands = json.load(f)

    libraries = {}
    for command in commands:
        path = os.path.relpath(command["file"], root)
        if path.startswith("..") or path.startswith(LEFT_OUT) or path.startswith("build"):
            continue
        output = command.get("output") or re.search(r"-o (\S+)", command["command"]).group(1)
        library = library_of_object(output)
        if library:
            libraries.setdefault(path, library)

    # The libraries whose layers the build checks list every file of theirs,
    # headers included (build/<folder>/<library>_layering.txt): a header
    # without a source of its name belongs to the library that lists it.
    for folder, _, names in os.walk(build):
        for name in names:
            if name.endswith("_layering.txt"):
                library = name[: -len("_layering.txt")]
                with open(os.path.join(folder, name)) as f:
                    for line in f.read().split():
                        path = os.path.relpath(line, root)
                        # A header with a source of its name goes with that.
                        paired = os.path.exists(os.path.join(root, os.path.splitext(path)[0] + ".cpp"))
                        if not path.startswith("..") and not (path.endswith(".h") and paired):
                            libraries.setdefault(path, library)
    return libraries


def folder_libraries(sources):
    by_folder = collections.defaultdict(collections.Counter)
    for path, library in sources.items():
        if path.endswith(".cpp"):
            by_folder[os.path.dirname(path)][library] += 1
    return {folder: counts.most_common(1)[0][0] for folder, counts in by_folder.items()}


def library_of(path, sources, folders):
    if path in sources:
        return sources[path]
    # A header the build hands out from the source tree, as a generated one.
    if os.path.basename(path) in GENERATED:
        return GENERATED[os.path.basename(path)]
    # A header goes with the source of its name, wherever that is compiled.
    stem, extension = os.path.splitext(path)
    if extension == ".h" and stem + ".cpp" in sources:
        return sources[stem + ".cpp"]
    folder = os.path.dirname(path)
    while folder:
        if folder in folders:
            return folders[folder]
        folder = os.path.dirname(folder)
    return None


def project_files():
    for folder, _, names in os.walk(root):
        relative = os.path.relpath(folder, root)
        if relative.startswith(("build", ".git")) or relative.startswith(LEFT_OUT):
            continue
        for name in names:
            if name.endswith((".h", ".cpp")):
                yield os.path.normpath(os.path.join(relative, name))


def circles(edges):
    """The strongly connected groups of more than one library (Tarjan)."""
    index, low, stack, on_stack, groups = {}, {}, [], set(), []

    def visit(node):
        index[node] = low[node] = len(index)
        stack.append(node)
        on_stack.add(node)
        for target in edges.get(node, ()):
            if target not in index:
                visit(target)
                low[node] = min(low[node], low[target])
            elif target in on_stack:
                low[node] = min(low[node], index[target])
        if low[node] == index[node]:
            group = []
            while True:
                member = stack.pop()
                on_stack.discard(member)
                group.append(member)
                if member == node:
                    break
            if len(group) > 1:
                groups.append(sorted(group))

    for node in sorted(edges):
        if node not in index:
            visit(node)
    return groups


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=os.path.join(root, "build"))
    parser.add_argument("--files", action="store_true", help="list the including files under each edge")
    arguments = parser.parse_args()

    if not os.path.exists(os.path.join(arguments.build, "compile_commands.json")):
        sys.exit(f"configure {arguments.build} first (tools/configure.sh)")

    sources = source_libraries(arguments.build)
    folders = folder_libraries(sources)
    files = collections.defaultdict(lambda: collections.defaultdict(set))
    lines = collections.Counter()
    unowned = set()

    for path in project_files():
        owner = library_of(path, sources, folders)
        if owner is None:
            unowned.add(path)
            continue
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            text = f.read()
        for included in INCLUDE.findall(text):
            if included in GENERATED:
                target = GENERATED[included]
            elif os.path.exists(os.path.join(root, included)):
                target = library_of(included, sources, folders)
            else:
                continue
            if target and target != owner:
                files[owner][target].add(path)
                lines[(owner, target)] += 1

    for owner in sorted(files):
        print(owner)
        for target in sorted(files[owner]):
            print(f"    -> {target:30} {len(files[owner][target]):4} files {lines[(owner, target)]:5} includes")
            if arguments.files:
                for path in sorted(files[owner][target]):
                    print(f"           {path}")

    groups = circles({owner: set(targets) for owner, targets in files.items()})
    print()
    if groups:
        for group in groups:
            print("circle: " + " <-> ".join(group))
    else:
        print("no circles")
    if unowned:
        print(f"({len(unowned)} files belong to no library: {', '.join(sorted(unowned)[:5])}...)")


if __name__ == "__main__":
    main()
