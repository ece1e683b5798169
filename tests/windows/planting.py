"""No DLL planted beside the program, or in the folder it is started in, is ever loaded.

The program is run, as a downloaded program is, from a folder anyone may have put files in:
beside it, and in the current folder it is started in, lie fake DLLs (planted.dll, whose
DllMain writes "<its path>.loaded") under the names of every DLL the program loads at run time
and of those that Windows' own DLLs load for them; Wine is told to prefer a native DLL for each,
as Windows would take one it finds. Then, on a private Wine desktop:

  msaa_client --mail   the MSAA tree (oleacc, oleaut32), a verdict through the press of
                       "Esegui la verifica" (uiautomationcore), the information box answered
                       Yes (shell32: the mail link reaches the desktop's mail handler)
  uia_client           the result panel through UI Automation (uiautomationcore)

Both must pass, the mail handler must have been given the link, and no fake may have written its
marker. Usage: planting.py <triplet> <calbirex.exe> <planted.dll> <msaa_client.exe> <uia_client.exe>
"""

import glob
import os
import shutil
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from wine_desktop import LOADERS, WineDesktop  # noqa: E402

# What the program loads itself, then what Windows' own DLLs load for it (seen under Wine 8):
# uxtheme at the first window, shlwapi and shcore with shell32. Not ole32, combase and rpcrt4,
# which Wine's imm32 loads at the first focus: on Windows all three are KnownDLLs, always mapped
# from the system folder, while Wine 8's loader resolves imm32's delayed import of ole32, and
# ole32's own imports, in its default order (the program's folder first), whatever
# SetDefaultDllDirectories said; a fake there would be Wine's fault, not the program's.
NAMES = ["uiautomationcore", "oleacc", "oleaut32", "shell32", "uxtheme", "shlwapi", "shcore"]


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def main(argv):
    if len(argv) != 6:
        sys.exit(__doc__.strip().splitlines()[-1])
    triplet, exe, planted, msaa_client, uia_client = argv[1:]
    failures = 0

    def expect(ok, what):
        nonlocal failures
        print(("ok   " if ok else "FAIL ") + what, flush=True)
        failures += not ok

    with WineDesktop(triplet) as d:
        downloads, current = d._path("work", "Downloads"), d._path("work", "current")
        for folder in (downloads, current):
            os.makedirs(folder)
            for name in NAMES:
                shutil.copy(planted, os.path.join(folder, name + ".dll"))
        program = shutil.copy(exe, downloads)
        env = d.app_env()
        env["WINEDLLOVERRIDES"] += ";" + ",".join(NAMES) + "=n,b"
        for what, client, args in [("MSAA, a verdict and the mail link", msaa_client, [program, "--mail"]),
                                   ("UI Automation", uia_client, [program])]:
            # Through cmd.exe, which hands back the client's own exit code (wine-env.sh test).
            r = subprocess.run([LOADERS["x86_64-w64-mingw32"], "cmd.exe", "/c", windows_path(client), *args],
                               env=env, cwd=current, stdin=subprocess.DEVNULL, capture_output=True, text=True,
                               errors="replace", timeout=240)
            print(r.stdout, end="")
            expect(r.returncode == 0, f"{what}: the client found everything as expected (exit code {r.returncode})")
        for _ in range(100):
            if os.path.exists(d.mail_log):
                break
            time.sleep(0.1)
        mail = open(d.mail_log).read() if os.path.exists(d.mail_log) else ""
        expect("[mailto:" in mail, f"the mail handler was given the mail link ({mail.strip() or 'nothing'})")
        for folder in (downloads, current):
            loaded = sorted(os.path.basename(m)[:-len(".loaded")] for m in glob.glob(os.path.join(folder, "*.loaded")))
            where = "beside the program" if folder == downloads else "in the current folder"
            expect(not loaded, f"no planted DLL {where} was loaded ({', '.join(loaded) or 'none'})")
    print(f"planting: {'FAILED' if failures else 'all as expected'}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
