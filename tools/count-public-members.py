#!/usr/bin/env python3
"""Counts the public members a class declares itself (not the ones it
inherits), from clang's syntax tree of its header, and lists them.

    tools/count-public-members.py [--list] [--build BUILD_DIR] CLASS=HEADER ...

e.g. tools/count-public-members.py BasePlugin=framework/plugin/BasePlugin.h

A member is every declaration a caller can name: constructors, the
destructor, methods (each overload once), data members, static constants,
nested types and aliases; what the compiler declares implicitly is left out.
The header is compiled with the flags of its source file (else of a source
beside it) from the build folder's compile_commands.json (clang must be
installed)."""

import argparse
import json
import os
import shlex
import subprocess
import sys
import tempfile

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

MEMBER_KINDS = {
    "CXXMethodDecl", "CXXConstructorDecl", "CXXDestructorDecl", "CXXConversionDecl", "FieldDecl", "VarDecl",
    "TypedefDecl", "TypeAliasDecl", "CXXRecordDecl", "EnumDecl", "FunctionTemplateDecl", "ClassTemplateDecl",
    "TypeAliasTemplateDecl", "UsingDecl",
}

# GCC's options that clang does not know.
GCC_ONLY = {"-Wno-maybe-uninitialized", "-fno-semantic-interposition"}


def compile_flags(build, header):
    with open(os.path.join(build, "compile_commands.json")) as f:
        commands = json.load(f)

    folder = os.path.dirname(os.path.join(root, header))
    source = os.path.splitext(os.path.join(root, header))[0] + ".cpp"
    candidates = [c for c in commands if c["file"] == source] or \
                 [c for c in commands if os.path.dirname(c["file"]) == folder] or \
                 [c for c in commands if c["file"].startswith(folder + os.sep)]
    if not candidates:
        sys.exit(f"no source beside {header} in {build}/compile_commands.json")

    words = shlex.split(candidates[0]["command"])
    flags, skip = [], False
    for position, word in enumerate(words[1:], 1):
        following = words[position + 1] if position + 1 < len(words) else ""
        if skip:
            skip = False
        elif word in ("-o", "-c"):
            skip = True
        elif word == "-include" and "cmake_pch" in following:
            # GCC's precompiled header, which clang cannot read.
            skip = True
        elif word not in GCC_ONLY and not word.startswith("-O"):
            flags.append(word)
    return flags


def class_nodes(dump, name):
    """Every complete definition of the class in clang's JSON dump (a series
    of JSON documents, one per declaration that the filter matched)."""
    decoder = json.JSONDecoder()
    position = 0
    while position < len(dump):
        while position < len(dump) and dump[position].isspace():
            position += 1
        if position >= len(dump):
            break
        node, position = decoder.raw_decode(dump, position)
        if node.get("kind") == "CXXRecordDecl" and node.get("name") == name and node.get("completeDefinition"):
            yield node


def public_members(node):
    access = "private" if node.get("tagUsed") == "class" else "public"
    members = []
    for child in node.get("inner", []):
        kind = child.get("kind")
        if kind == "AccessSpecDecl":
            access = child["access"]
            continue
        if access != "public" or kind not in MEMBER_KINDS or child.get("isImplicit"):
            continue
        name = child.get("name", "")
        if kind in ("CXXRecordDecl", "EnumDecl") and not child.get("completeDefinition") and not name:
            continue
        members.append(f"{kind.replace('Decl', '').replace('CXX', '')} {name}")
    return members


def count(build, class_name, header):
    with tempfile.NamedTemporaryFile("w", suffix=".cpp", delete=False) as source:
        source.write(f'#include "{header}"\n')
    try:
        command = ["clang++", "-fsyntax-only", "-Wno-everything", "-Xclang", "-ast-dump=json",
                   "-Xclang", f"-ast-dump-filter={class_name}"] + compile_flags(build, header) + [source.name]
        result = subprocess.run(command, capture_output=True, text=True, cwd=build)
    finally:
        os.unlink(source.name)

    if result.returncode != 0:
        sys.exit(f"clang could not compile {header}:\n{result.stderr[:4000]}")

    definitions = [n for n in class_nodes(result.stdout, class_name)
                   if n.get("loc", {}).get("file", header).endswith(header) or "file" not in n.get("loc", {})]
    if not definitions:
        sys.exit(f"{class_name} is not defined in {header}")
    return public_members(definitions[0])


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=os.path.join(root, "build"))
    parser.add_argument("--list", action="store_true", help="list the members, not only their number")
    parser.add_argument("classes", nargs="+", metavar="CLASS=HEADER")
    arguments = parser.parse_args()

    for entry in arguments.classes:
        class_name, header = entry.split("=", 1)
        members = count(arguments.build, class_name, header)
        print(f"{class_name:24} {len(members):4}  ({header})")
        if arguments.list:
            for member in members:
                print(f"    {member}")


if __name__ == "__main__":
    main()
