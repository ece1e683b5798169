"""Takes the README's pictures of Calbirex from the real program on a private X desktop.

Usage: screenshots.py <calbirex binary> <output directory>
Writes main-prime.png, main-composite.png, error.png and splash.png, each cropped to
its window with the window manager's frame (the splash has none), then the main window
with a verdict on a screen scaled by 2 and by 1.5 (main-2x.png, main-1.5x.png), in Breeze
Dark's colours (main-breeze-dark.png) and in a white-on-black high-contrast scheme
(main-high-contrast.png); last, on weston as a Wayland client, the main window with a verdict
and the program's own title bar (main-wayland.png).
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import desktop as dt  # noqa: E402
import schemes  # noqa: E402
import wayland as wl  # noqa: E402


def settled(d, rect, what, **kw):
    """The picture in `rect` once it is painted and has stopped changing (hover effects gone)."""
    img = d.painted(rect, **kw)
    if img is None:
        raise dt.DesktopError(f"{what} did not settle on screen")
    return img


def save(img, path):
    img.write_png(path)
    print(f"{path}: {img.width}x{img.height}")


def take(binary, out):
    os.makedirs(out, exist_ok=True)
    with schemes.SchemeDesktop() as d:
        d.park_pointer()

        # The splash is up for half a second: a picture counts only if it was still up afterwards.
        for _ in range(3):
            app = d.start(binary)
            splash = app.window(dt.SPLASH_TITLE)
            img = settled(d, d.frame_geometry(splash), "the splash", timeout=1.0, colours=100)
            up = bool(app.windows(dt.SPLASH_TITLE))
            app.kill()
            if up:
                break
        else:
            raise dt.DesktopError("the splash went each time before it could be taken")
        save(img, os.path.join(out, "splash.png"))

        # The main window with a verdict of each kind, then the error box.
        app = d.start(binary)
        win = app.ready()
        frame = d.frame_geometry(win)
        for typed, name, looks_right in (("97", "main-prime.png", lambda i: i.count(dt.is_black) >= 20),
                                         ("4", "main-composite.png", lambda i: i.count(dt.is_pure_red) >= 20)):
            d.type(typed)
            d.click(*app.client_point(win, dt.ESEGUI_BUTTON))
            d.park_pointer()
            if not app.wait_panel(win, looks_right)[1]:
                raise dt.DesktopError(f"no verdict for {typed} in the panel")
            save(settled(d, frame, "the main window", gap=0.2), os.path.join(out, name))

        d.type("abc")
        d.click(*app.client_point(win, dt.ESEGUI_BUTTON))
        d.park_pointer()
        box = app.window("Error")
        save(settled(d, d.frame_geometry(box), "the Error box", gap=0.2), os.path.join(out, "error.png"))
        app.kill()

        for env, scale, name in (({"QT_SCALE_FACTOR": "2"}, 2, "main-2x.png"),
                                 ({"QT_SCALE_FACTOR": "1.5"}, 1.5, "main-1.5x.png"),
                                 (schemes.SCHEMES["breeze-dark"], 1, "main-breeze-dark.png"),
                                 (schemes.SCHEMES["high-contrast"], 1, "main-high-contrast.png")):
            d.extra_env = env
            app = d.start(binary)
            win = app.ready()
            d.type("97")
            bx, by, bw, bh = schemes.scaled(dt.ESEGUI_BUTTON, scale)
            x, y, _, _ = d.geometry(win)
            d.click(x + bx + bw // 2, y + by + bh // 2)
            d.park_pointer()
            schemes.wait_ink(d, win, scale)
            save(settled(d, d.frame_geometry(win), "the main window", gap=0.2), os.path.join(out, name))
            app.kill()

    with wl.WestonDesktop() as d:
        d.wayland_only = True
        app = d.start(binary)
        origin = dt.wait_for(lambda: app.proc.poll() is None and wl.find_main(d), 15, "the main window on screen")
        d.click(origin[0] + dt.INPUT_FIELD[0] + 20, origin[1] + dt.INPUT_FIELD[1] + 10)
        d.key("ctrl+a")
        d.type("97")
        d.click(origin[0] + dt.ESEGUI_BUTTON[0] + 20, origin[1] + dt.ESEGUI_BUTTON[1] + 10)
        d.park_pointer()
        dt.wait_for(lambda: d.screenshot().crop(origin[0] + dt.PANEL_TEXT_AREA[0], origin[1] + dt.PANEL_TEXT_AREA[1],
                                                *dt.PANEL_TEXT_AREA[2:]).count(dt.is_black) >= 20, 5, "the verdict")
        x, top, w, h = wl.bar_above(d.screenshot(), origin)
        save(settled(d, (x, top, w, h + 114), "the main window", gap=0.2), os.path.join(out, "main-wayland.png"))
        app.kill()


if __name__ == "__main__":
    if len(sys.argv) != 3:
        print(__doc__.strip(), file=sys.stderr)
        sys.exit(2)
    dt.install_signal_exit()
    take(os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2]))
