# Prints the applications menu as the GNOME menu library builds it from the XDG folders of the
# environment: one line per submenu and per entry, indented by depth, with each entry's
# desktop-file id.
import sys

import gi

gi.require_version("GMenu", "3.0")
from gi.repository import GMenu  # noqa: E402


def walk(directory, depth):
    items = directory.iter()
    while True:
        kind = items.next()
        if kind == GMenu.TreeItemType.INVALID:
            return
        if kind == GMenu.TreeItemType.DIRECTORY:
            sub = items.get_directory()
            print("  " * depth + "menu " + sub.get_name())
            walk(sub, depth + 1)
        elif kind == GMenu.TreeItemType.ENTRY:
            entry = items.get_entry()
            print("  " * depth + "entry " + entry.get_app_info().get_name() + " = " + entry.get_desktop_file_id())


tree = GMenu.Tree.new("applications.menu", GMenu.TreeFlags.NONE)
if not tree.load_sync():
    sys.exit("the menu could not be loaded")
walk(tree.get_root_directory(), 0)
