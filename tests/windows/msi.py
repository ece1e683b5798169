"""The Windows Installer package of one architecture, installed and removed by Wine's msiexec in
the prefix of wine-env.sh, silently, as an administrator deploys it:

  install   msiexec /i /qn; the program in Program Files (the 32-bit one in "Program Files (x86)"),
            the same bytes as the build; the Start-menu shortcut (target, working folder,
            description, icon); the entry of the installed programs (name, version, publisher,
            size, icon)
  program   the installed program, started from its installed path, gives the black verdict for 97
  removal   msiexec /x /qn; nothing of it left in Program Files, the Start menu, Windows
            Installer's cache or the registry
  upgrade   an older version installed first, then this one: it replaces the older in place
            (one entry, the new program), and its removal again leaves nothing

Usage: msi.py [--no-upgrade] <triplet> <calbirex.msi> <older.msi> <calbirex.exe> <calbirex.ico>
  --no-upgrade: install, program and removal only (tests/windows/check-signing.sh, for the
  signed packages).
  older.msi: the same program packaged with a lower version (scripts/windows/make-msi <version>),
  its program a few bytes longer so that the two can be told apart once installed.
The exit status is 1 if any case failed.
"""

import glob
import ntpath
import math
import os
import re
import struct
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))

import desktop as dt  # noqa: E402
import suite  # noqa: E402
from wine_desktop import LOADERS, WineDesktop, wine_env  # noqa: E402

UNINSTALL = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall"
PRODUCTS = r"HKLM\Software\Classes\Installer\Products"
DESCRIPTION = "Estrae i numeri primi"  # the version record's FileDescription


def msi_property(msi, name):
    out = subprocess.run(["msiinfo", "export", msi, "Property"], check=True, capture_output=True,
                         text=True).stdout
    for line in out.splitlines():
        key, _, value = line.partition("\t")
        if key == name:
            return value
    raise ValueError(f"{msi} has no property {name}")


def packed(guid):
    """A GUID as Windows Installer writes it in registry key names: each part reversed, the last
    eight bytes nibble by nibble."""
    h = guid.strip("{}").replace("-", "")
    return h[7::-1] + h[11:7:-1] + h[15:11:-1] + "".join(h[i + 1] + h[i] for i in range(16, 32, 2))


def read_lnk(path):
    """Target, working folder, description, icon location and index of a shell link (.lnk)."""
    with open(path, "rb") as f:
        data = f.read()
    if struct.unpack_from("<I", data, 0)[0] != 0x4C:
        raise ValueError(f"{path} is no shell link")
    flags = struct.unpack_from("<I", data, 0x14)[0]
    icon_index = struct.unpack_from("<i", data, 0x38)[0]
    at, link = 0x4C, {"icon_index": icon_index}
    if flags & 0x01:  # HasLinkTargetIDList
        at += 2 + struct.unpack_from("<H", data, at)[0]
    if flags & 0x02:  # HasLinkInfo: the target's local path
        size, _, info_flags, _, base = struct.unpack_from("<5I", data, at)
        if info_flags & 1:  # VolumeIDAndLocalBasePath
            link["target"] = data[at + base:data.index(b"\0", at + base)].decode("cp1252")
        at += size
    unicode = flags & 0x80
    for bit, name in ((0x04, "description"), (0x08, "relative_path"), (0x10, "working_dir"),
                      (0x20, "arguments"), (0x40, "icon")):
        if flags & bit:
            count = struct.unpack_from("<H", data, at)[0]
            width = 2 if unicode else 1
            raw = data[at + 2:at + 2 + count * width]
            link[name] = raw.decode("utf-16-le" if unicode else "cp1252").rstrip("\0")  # Wine counts the NUL
            at += 2 + count * width
    return link


class Installer:
    """The package under test and what it installs in the prefix of one WineDesktop."""

    def __init__(self, d, triplet, msi, older, exe, ico):
        self.d, self.msi, self.older, self.exe, self.ico = d, msi, older, exe, ico
        self.drive_c = os.path.join(d.prefix, "drive_c")
        self.x86 = triplet.startswith("i686")
        self.program_files = "Program Files (x86)" if self.x86 else "Program Files"
        self.installed = os.path.join(self.drive_c, self.program_files, "Calbirex", "calbirex.exe")
        self.windows_exe = rf"C:\{self.program_files}\Calbirex\calbirex.exe"
        self.version = msi_property(msi, "ProductVersion")
        self.code = msi_property(msi, "ProductCode")
        self.older_version = msi_property(older, "ProductVersion")
        self.older_code = msi_property(older, "ProductCode")
        self.upgrade_code = msi_property(msi, "UpgradeCode")
        # Windows Installer writes the entry in the package's own view of the registry.
        self.view = "/reg:32" if self.x86 else "/reg:64"

    def msiexec(self, *args, timeout=600):
        r = subprocess.run([LOADERS["x86_64-w64-mingw32"], "msiexec", *args], env=self.d.app_env(),
                           cwd=self.d._path("work"), stdin=subprocess.DEVNULL, capture_output=True, timeout=timeout)
        return r.returncode

    def registry(self, key, view=None):
        """The values of a key, {name: text}, or None when the key does not exist; in the
        package's view of the registry unless another is given."""
        r = subprocess.run([LOADERS["x86_64-w64-mingw32"], "reg", "query", key, view or self.view], env=self.d.app_env(),
                           cwd=self.d._path("work"), stdin=subprocess.DEVNULL, capture_output=True, timeout=120)
        if r.returncode != 0:
            return None
        values = {}
        for line in r.stdout.decode(errors="replace").splitlines():
            m = re.match(r"^    (.+?)    (REG_\w+)    ?(.*)$", line.rstrip("\r"))
            if m:
                values[m.group(1)] = m.group(3)
        return values

    def entry(self, code):
        return self.registry(rf"{UNINSTALL}\{code}")

    def unix_path(self, windows_path):
        """A C:\\ path of the prefix as a path on this system."""
        if not windows_path.upper().startswith("C:\\"):
            raise ValueError(f"not on drive C: {windows_path}")
        return os.path.join(self.drive_c, *windows_path[3:].split("\\"))

    def shortcuts(self):
        """Every Calbirex.lnk in the Start menus: all users' (where Windows puts a per-machine
        shortcut) and each user's (where Wine 8 puts it)."""
        menus = [os.path.join(self.drive_c, "ProgramData", "Microsoft", "Windows", "Start Menu")]
        menus += glob.glob(os.path.join(self.drive_c, "users", "*", "AppData", "Roaming", "Microsoft", "Windows",
                                        "Start Menu"))
        return [os.path.join(root, f) for menu in menus for root, _, files in os.walk(menu)
                for f in files if "calbirex" in f.lower()]

    def leftovers(self):
        """Files and folders of the package anywhere it installs or caches something."""
        places = [os.path.join(self.drive_c, pf, "Calbirex") for pf in ("Program Files", "Program Files (x86)")]
        places += [os.path.join(self.drive_c, "windows", "Installer", c) for c in (self.code, self.older_code)]
        return [p for p in places if os.path.exists(p)] + self.shortcuts()

    def registry_mentions(self):
        """Lines of the prefix's registry files naming the program or its codes. Wine writes
        them when its server ends, so the server is ended first (and started again)."""
        wine_env("stop")
        try:
            needles = [self.code, self.older_code, packed(self.code), packed(self.older_code),
                       packed(self.upgrade_code), "calbirex"]
            lines = []
            for hive in ("system.reg", "user.reg", "userdef.reg"):
                with open(os.path.join(self.d.prefix, hive), encoding="utf-8", errors="replace") as f:
                    lines += [f"{hive}: {line.strip()}" for line in f
                              if any(n.lower() in line.lower() for n in needles)]
            return lines
        finally:
            wine_env("start")

    # -- checks shared by the cases

    def check_installed(self, case, exe_bytes):
        """The program file, the one shortcut and the entry of this version."""
        case.require(os.path.isfile(self.installed), f"the program is in {self.windows_exe}",
                     f"no {self.windows_exe} in the prefix")
        with open(self.installed, "rb") as f:
            case.check(f.read() == exe_bytes, "it is the packaged program, byte for byte",
                       "the installed program differs from the packaged one")
        other = "Program Files" if self.x86 else "Program Files (x86)"
        case.check(not os.path.exists(os.path.join(self.drive_c, other, "Calbirex")),
                   f"nothing went to '{other}'", f"a Calbirex folder appeared in '{other}'")

        links = self.shortcuts()
        case.require(len(links) == 1 and os.path.basename(links[0]) == "Calbirex.lnk",
                     f"one Start-menu shortcut 'Calbirex': {os.path.relpath(links[0], self.drive_c) if links else ''}",
                     f"expected one Calbirex.lnk in the Start menus, found {links}")
        link = read_lnk(links[0])
        case.check(link.get("target") == self.windows_exe, f"it starts {link.get('target')}",
                   f"the shortcut's target is {link.get('target')!r}, expected {self.windows_exe!r}")
        case.check(link.get("working_dir", "").rstrip("\\") == ntpath.dirname(self.windows_exe),
                   f"in {link.get('working_dir')}",
                   f"the shortcut's working folder is {link.get('working_dir')!r}")
        case.check(link.get("description") == DESCRIPTION, f"its description is {link.get('description')!r}",
                   f"the shortcut's description is {link.get('description')!r}, expected {DESCRIPTION!r}")
        icon = link.get("icon", "")
        with open(self.ico, "rb") as f:
            ico_bytes = f.read()
        icon_file = self.unix_path(icon) if icon else ""
        case.check(os.path.isfile(icon_file) and open(icon_file, "rb").read() == ico_bytes
                   and link["icon_index"] == 0,
                   f"its icon is the program's ({icon}, index {link['icon_index']})",
                   f"the shortcut's icon is {icon!r} index {link['icon_index']}: not the program's icon")

        values = self.entry(self.code)
        case.require(values is not None, f"the installed programs list it ({self.code})",
                     f"no uninstall entry {UNINSTALL}\\{self.code} ({self.view})")
        size_kib = str(math.ceil(len(exe_bytes) / 1024))
        for name, expected in (("DisplayName", "Calbirex"), ("DisplayVersion", self.version),
                               ("Publisher", "Calbirex"), ("Size", size_kib)):
            case.check(values.get(name) == expected, f"entry {name}: {expected}",
                       f"entry {name} is {values.get(name)!r}, expected {expected!r}")
        case.check(f"/X{self.code}" in values.get("UninstallString", ""),
                   f"entry UninstallString: {values.get('UninstallString')}",
                   f"entry UninstallString is {values.get('UninstallString')!r}")
        # The entry's icon: Windows Installer keeps it with the product's registration (and
        # Windows also copies it to DisplayIcon); it must be the program's icon.
        product = self.registry(rf"{PRODUCTS}\{packed(self.code)}", "/reg:64") or {}
        icon = values.get("DisplayIcon") or product.get("ProductIcon", "")
        icon_file = self.unix_path(icon.split(",")[0]) if icon else ""
        case.check(os.path.isfile(icon_file) and open(icon_file, "rb").read() == ico_bytes,
                   f"entry icon: {icon}", f"the entry's icon is {icon!r}: not the program's icon")

    def check_removed(self, case, baseline):
        left = self.leftovers()
        case.check(not left, "nothing left in Program Files, the Start menus or Windows Installer's cache",
                   f"left behind: {left}")
        mentions = [m for m in self.registry_mentions() if m not in baseline]
        case.check(not mentions, "nothing of it left in the registry",
                   f"{len(mentions)} registry lines left: {mentions[:8]}")


def case_install(inst, case, exe_bytes):
    code = inst.msiexec("/i", inst.msi, "/qn")
    case.require(code == 0, "msiexec /i … /qn installed it", f"msiexec /i … /qn ended with {code}")
    inst.check_installed(case, exe_bytes)


def case_program(d, inst, case):
    app = d.start(inst.installed)
    # The first start of a program new to the prefix is the slowest (under qemu for 32 bits).
    win = app.main_window(timeout=60)
    app.wait_gone(dt.SPLASH_TITLE, timeout=10)
    d.activate(win)
    case.step(f"the installed program started from {inst.windows_exe}")
    d.type("97")
    suite.press_esegui(d, app, win, case, "97", suite.BLACK_TEXT)


def case_removal(inst, case, baseline):
    code = inst.msiexec("/x", inst.msi, "/qn")
    case.require(code == 0, "msiexec /x … /qn removed it", f"msiexec /x … /qn ended with {code}")
    case.check(inst.entry(inst.code) is None, "its entry left the installed programs",
               "the uninstall entry is still there")
    inst.check_removed(case, baseline)


def case_upgrade(inst, case, exe_bytes, baseline):
    code = inst.msiexec("/i", inst.older, "/qn")
    case.require(code == 0, f"version {inst.older_version} installed", f"msiexec /i (older) ended with {code}")
    older = inst.entry(inst.older_code) or {}
    case.require(older.get("DisplayVersion") == inst.older_version,
                 f"the installed programs list version {inst.older_version}",
                 f"the older version's entry is {older}")
    code = inst.msiexec("/i", inst.msi, "/qn")
    case.require(code == 0, f"version {inst.version} installed over it", f"msiexec /i (newer) ended with {code}")
    case.check(inst.entry(inst.older_code) is None, f"the entry of {inst.older_version} is gone",
               f"version {inst.older_version} is still listed beside {inst.version}")
    inst.check_installed(case, exe_bytes)
    case_removal(inst, case, baseline)


def main(argv):
    upgrade = "--no-upgrade" not in argv[1:2]
    if not upgrade:
        argv = argv[:1] + argv[2:]
    if len(argv) != 6:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    triplet, msi, older, exe, ico = argv[1], *map(os.path.abspath, argv[2:])
    with open(exe, "rb") as f:
        exe_bytes = f.read()
    dt.install_signal_exit()
    state = {}

    def installer(d):
        if "inst" not in state:
            state["inst"] = Installer(d, triplet, msi, older, exe, ico)
            # What the registry names of it before anything is installed (nothing, normally).
            state["baseline"] = state["inst"].registry_mentions()
        return state["inst"]

    cases = [
        ("install", lambda d, c: case_install(installer(d), c, exe_bytes)),
        ("installed program", lambda d, c: case_program(d, installer(d), c)),
        ("removal", lambda d, c: case_removal(installer(d), c, state["baseline"])),
    ]
    if upgrade:
        cases.append(("upgrade", lambda d, c: case_upgrade(installer(d), c, exe_bytes, state["baseline"])))
    print(f"{triplet}: {msi}", flush=True)
    return suite.run_cases(cases, lambda: WineDesktop(triplet))


if __name__ == "__main__":
    sys.exit(main(sys.argv))
