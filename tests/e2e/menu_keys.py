#!/usr/bin/env python3
"""Prints the xdotool keys that reach a catalogue entry in an open popup menu.

Usage: menu_keys.py CATALOGUE MENU ENTRY_NAME
The top level opens with nothing selected, so Down once per visible, selectable entry up to and
including the wanted one (the menu skips separator lines); a submenu opened with Right starts on
its first entry. Then Right opens a group, Return chooses an entry.
"""
import json
import sys


def path_to(items, name):
    for item in items:
        if item["name"] == name:
            return [item]
        sub = path_to(item.get("items", []), name)
        if sub:
            return [item] + sub
    return None


def main():
    catalogue, menu_name, entry = sys.argv[1:4]
    with open(catalogue, encoding="utf-8") as f:
        menus = json.load(f)["menus"]
    level = next(m for m in menus if m["name"] == menu_name)["items"]
    keys = []
    first_level = True
    for step in path_to(level, entry):
        selectable = [i for i in level if i.get("visible", True) and i["caption"] != "-"]
        keys += ["Down"] * (selectable.index(step) + (1 if first_level else 0))
        first_level = False
        if "items" in step:
            keys.append("Right")
            level = step["items"]
        else:
            keys.append("Return")
    print(" ".join(keys))


if __name__ == "__main__":
    main()
