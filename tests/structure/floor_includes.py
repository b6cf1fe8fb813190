#!/usr/bin/env python3
"""Fails when a product file includes a file of a floor that does not lie below its own.

    floor_includes.py SOURCE_DIR FLOOR_TABLE

FLOOR_TABLE is the table the build writes (floors.txt in the build folder), one floor a line:

    name | folder folder ... | target below ... | framework module ...

A floor's folders hold its files; a folder belongs to the floor that names it (engine/ and
engine/transport/ are both the engine's). Each floor is one folder at the root of the tree with
the subfolders it names, and no product source lies outside a floor: every folder at the root
that holds sources, other than those above the floors (tests, tools, benchmarks), is a floor's.
Targets below a floor that are not floors themselves (the framework, the factory
patterns) are ignored. A floor may include its own files and those of every floor below it,
directly or through others; nothing of the folders above the floors (tests, tools,
benchmarks). A quoted include is looked up next to the including file, then from the
repository root, as the compiler does; one found in neither (a generated header) is not
checked. When a floor lists framework modules, its files may include only those.
"""

import re
import sys
from pathlib import Path

QUOTED = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
FRAMEWORK = re.compile(r'^\s*#\s*include\s*<(juce_[a-z_]+)/')
SOURCE_SUFFIXES = {".h", ".cpp"}


def read_floors(table_path):
    floors = {}
    for line in Path(table_path).read_text().splitlines():
        if not line.strip():
            continue
        name, folders, below, modules = (part.split() for part in line.split("|"))
        floors[name[0]] = {"folders": folders, "below": below, "modules": modules}
    return floors


def floors_below(name, floors):
    """Every floor under `name`, through the floors it links."""
    found, pending = set(), list(floors[name]["below"])
    while pending:
        other = pending.pop()
        if other in floors and other not in found:
            found.add(other)
            pending.extend(floors[other]["below"])
    return found


def owner_of(relative_folder, folder_owners):
    return folder_owners.get(relative_folder.as_posix())


def climbing_includes(root, floors):
    folder_owners = {folder: name for name, floor in floors.items() for folder in floor["folders"]}
    reachable = {name: floors_below(name, floors) | {name} for name in floors}
    faults = []

    for folder, name in sorted(folder_owners.items()):
        for source in sorted((root / folder).glob("*")):
            if source.suffix not in SOURCE_SUFFIXES:
                continue
            relative_source = source.relative_to(root)
            for number, line in enumerate(source.read_text(errors="replace").splitlines(), 1):
                where = f"{relative_source}:{number}"
                quoted = QUOTED.match(line)
                if quoted:
                    included = quoted.group(1)
                    target = next((c for c in (source.parent / included, root / included) if c.is_file()), None)
                    if target is None:
                        continue
                    target = target.resolve()
                    if root not in target.parents:
                        faults.append(f"{where}: \"{included}\" lies outside the repository")
                        continue
                    target_owner = owner_of(target.relative_to(root).parent, folder_owners)
                    if target_owner not in reachable[name]:
                        above = target_owner or "no floor (tests, tools and benchmarks stand above every floor)"
                        faults.append(f"{where}: \"{included}\" belongs to {above}, which is not below {name}")
                    continue
                module = FRAMEWORK.match(line)
                allowed = floors[name]["modules"]
                if module and allowed and module.group(1) not in allowed:
                    faults.append(f"{where}: {name} uses only the framework modules {', '.join(allowed)}, not {module.group(1)}")
    return faults


ABOVE_THE_FLOORS = {"tests", "tools", "benchmarks", "cmake", "scripts", "docs", "presets"}


def misplaced_folders(root, floors):
    """Floors spread over more than one folder at the root, and source folders of no floor."""
    faults = []
    owned = {folder for floor in floors.values() for folder in floor["folders"]}
    for name, floor in sorted(floors.items()):
        tops = sorted({Path(folder).parts[0] for folder in floor["folders"]})
        if len(tops) != 1:
            faults.append(f"{name} spreads over the root folders {', '.join(tops)}; a floor is one folder")
    for source in sorted(root.rglob("*")):
        relative = source.relative_to(root)
        if source.suffix not in SOURCE_SUFFIXES or relative.parts[0] in ABOVE_THE_FLOORS:
            continue
        if relative.parts[0].startswith((".", "build")):
            continue
        if relative.parent.as_posix() not in owned:
            faults.append(f"{relative}: its folder belongs to no floor")
    return faults


def main():
    root = Path(sys.argv[1]).resolve()
    floors = read_floors(sys.argv[2])
    faults = misplaced_folders(root, floors) + climbing_includes(root, floors)
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} include(s) climb above their floor (the floors: {sys.argv[2]})")
        return 1
    print(f"every include of the {len(floors)} floors stays on its floor or below")
    return 0


if __name__ == "__main__":
    sys.exit(main())
