#!/usr/bin/env python3
"""Writes resources/win32/telvix.ico, the Windows program's icon, from the PNG icons: one
PNG-compressed image per size, as icon files have held them since Windows Vista. Run it again
when the icons change."""
import struct
from pathlib import Path

root = Path(__file__).resolve().parent.parent
sizes = [16, 24, 32, 48, 64, 128, 256]
images = [(s, (root / f"resources/icons/telvix-{s}.png").read_bytes()) for s in sizes]
header = struct.pack("<HHH", 0, 1, len(images))
offset = len(header) + 16 * len(images)
entries = b""
for size, data in images:
    dim = 0 if size >= 256 else size  # 0 means 256
    entries += struct.pack("<BBBBHHII", dim, dim, 0, 0, 1, 32, len(data), offset)
    offset += len(data)
out = root / "resources/win32/telvix.ico"
out.write_bytes(header + entries + b"".join(d for _, d in images))
print(f"wrote {out}")
