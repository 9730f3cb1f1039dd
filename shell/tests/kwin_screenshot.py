# SPDX-License-Identifier: MIT
"""Takes a screenshot of KWin's active screen, in its own pixels, as a PNG.

Usage: kwin_screenshot.py OUT.png

KWin's org.kde.KWin.ScreenShot2 interface (KWin 5.27 and 6) writes the raw image into a
pipe it is given and says its size and layout in the reply; ImageMagick's convert makes a
PNG of it. KWin serves only programs that a desktop entry grants the interface (the test
writes one for this Python). Exit status 1 when KWin gives no screenshot.
"""
import os
import subprocess
import sys
import threading

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

# QImage formats KWin sends: 32 bits a pixel, little-endian, blue first.
QIMAGE_RGB32 = 4
QIMAGE_ARGB32 = 5
QIMAGE_ARGB32_PREMULTIPLIED = 6


def main():
    out = sys.argv[1]
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    read_end, write_end = os.pipe()
    fds = Gio.UnixFDList.new()
    fds.append(write_end)
    os.close(write_end)
    data = bytearray()

    def drain():
        with os.fdopen(read_end, "rb") as pipe:
            while chunk := pipe.read(1 << 16):
                data.extend(chunk)

    reader = threading.Thread(target=drain)
    reader.start()
    options = {"native-resolution": GLib.Variant("b", True),
               "include-cursor": GLib.Variant("b", False)}
    try:
        reply, _ = bus.call_with_unix_fd_list_sync(
            "org.kde.KWin", "/org/kde/KWin/ScreenShot2", "org.kde.KWin.ScreenShot2",
            "CaptureActiveScreen", GLib.Variant("(a{sv}h)", (options, 0)),
            GLib.VariantType("(a{sv})"), Gio.DBusCallFlags.NONE, 20000, fds, None)
    except GLib.Error as error:
        print(f"kwin_screenshot: {error.message}", file=sys.stderr)
        return 1
    finally:
        fds = None  # KWin holds the write end now; ours is closed
    reader.join()
    (results,) = reply.unpack()
    width, height = results["width"], results["height"]
    stride, image_format = results.get("stride", width * 4), results.get("format")
    if image_format not in (QIMAGE_RGB32, QIMAGE_ARGB32, QIMAGE_ARGB32_PREMULTIPLIED):
        print(f"kwin_screenshot: image format {image_format} not known", file=sys.stderr)
        return 1
    rows = b"".join(data[y * stride:y * stride + width * 4] for y in range(height))
    if len(rows) != width * height * 4:
        print(f"kwin_screenshot: {len(data)} bytes for {width}x{height}", file=sys.stderr)
        return 1
    subprocess.run(["convert", "-size", f"{width}x{height}", "-depth", "8", "bgra:-",
                    "-alpha", "off", out], input=rows, check=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
