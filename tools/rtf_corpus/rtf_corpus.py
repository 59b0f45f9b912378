#!/usr/bin/env python3
"""Makes the RTF corpus in tests/data/rtf/ and its expected plain texts.

    rtf_corpus.py produce [TOOL...]   run the producers installed here on sources.py
    rtf_corpus.py expected   write NAME.txt beside every NAME.rtf with LibreOffice

Producers: LibreOffice (soffice), AbiWord, pandoc, latex2rtf, enscript, Perl's
Pod::Simple::RTF and RTF::Writer, doxygen, highlight and Pygments (pygmentize). A producer
that is not installed is skipped with a note.
The expected texts are LibreOffice's "Text (encoded)" export in UTF-8; they are made once
and committed, so neither the build nor the tests need LibreOffice.
"""
import os
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

import sources

ROOT = Path(__file__).resolve().parents[2]
CORPUS = ROOT / "tests" / "data" / "rtf"
IMAGES = Path(__file__).resolve().parent / "images"


def run(args, cwd, **kw):
    return subprocess.run(args, cwd=cwd, check=True, stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, timeout=300, **kw)


ONLY = set()  # producers named on the command line; empty for all


def have(tool):
    if ONLY and tool not in ONLY:
        return False
    if shutil.which(tool) is None:
        print(f"skipping {tool}: not installed", file=sys.stderr)
        return False
    return True


def soffice(args, cwd):
    # A profile of its own, so a running office or another user's settings change nothing.
    profile = Path(cwd) / "lo-profile"
    run(["soffice", f"-env:UserInstallation=file://{profile}", "--headless"] + args, cwd)


def keep(tmp, produced, name):
    data = (Path(tmp) / produced).read_bytes()
    (CORPUS / f"{name}.rtf").write_bytes(data)
    print(f"{name}.rtf  {len(data)} bytes")


def produce():
    with tempfile.TemporaryDirectory() as tmp:
        for image in IMAGES.iterdir():
            shutil.copy(image, tmp)
        for name, text in sources.HTML.items():
            Path(tmp, f"{name}.html").write_text(text, encoding="utf-8")
        for name, text in sources.MARKDOWN.items():
            Path(tmp, f"{name}.md").write_text(text, encoding="utf-8")
        for name, text in sources.FODT.items():
            Path(tmp, f"{name}.fodt").write_text(text, encoding="utf-8")

        if have("soffice"):
            for name in sources.HTML:
                soffice(["--infilter=HTML (StarWriter)", "--convert-to", "rtf",
                         "--outdir", "lo", f"{name}.html"], tmp)
                keep(tmp, f"lo/{name}.rtf", f"libreoffice_html_{name}")
            for name in sources.FODT:
                soffice(["--convert-to", "rtf", "--outdir", "lo", f"{name}.fodt"], tmp)
                keep(tmp, f"lo/{name}.rtf", f"libreoffice_odt_{name}")
            if have("pandoc"):
                for name in sources.MARKDOWN:
                    run(["pandoc", "-s", "-o", f"{name}.docx", f"{name}.md"], tmp)
                    soffice(["--convert-to", "rtf", "--outdir", "lo", f"{name}.docx"], tmp)
                    keep(tmp, f"lo/{name}.rtf", f"libreoffice_docx_{name}")

        if have("abiword"):
            for name in sources.HTML:
                run(["abiword", "--to=rtf", f"--to-name=abi_{name}.rtf", f"{name}.html"], tmp)
                keep(tmp, f"abi_{name}.rtf", f"abiword_{name}")
            for name in sources.FODT:
                run(["abiword", "--to=rtf", f"--to-name=abi_{name}.rtf", f"{name}.fodt"], tmp)
                keep(tmp, f"abi_{name}.rtf", f"abiword_odt_{name}")

        if have("pandoc"):
            for name in sources.HTML:
                run(["pandoc", "-s", "-f", "html", "-t", "rtf", "-o", f"pd_{name}.rtf",
                     f"{name}.html"], tmp)
                keep(tmp, f"pd_{name}.rtf", f"pandoc_{name}")
            for name in sources.MARKDOWN:
                run(["pandoc", "-s", "-t", "rtf", "-o", f"pd_{name}.rtf", f"{name}.md"], tmp)
                keep(tmp, f"pd_{name}.rtf", f"pandoc_md_{name}")

        if have("latex2rtf"):
            for name, text in sources.LATEX.items():
                Path(tmp, f"{name}.tex").write_text(text, encoding="utf-8")
                run(["latex2rtf", "-o", f"l2r_{name}.rtf", f"{name}.tex"], tmp)
                keep(tmp, f"l2r_{name}.rtf", f"latex2rtf_{name}")


        if have("enscript"):
            Path(tmp, "example.c").write_text(sources.C_SOURCE, encoding="iso8859-2")
            for name, text in sources.PLAIN.items():
                Path(tmp, f"{name}.txt").write_text(text, encoding="iso8859-2")
                run(["enscript", "-q", "-w", "rtf", "--encoding=latin2", "-o",
                     f"en_{name}.rtf", f"{name}.txt"], tmp)
                keep(tmp, f"en_{name}.rtf", f"enscript_{name}")
            run(["enscript", "-q", "-w", "rtf", "--encoding=latin2", "--highlight=c",
                 "--color", "-o", "en_c.rtf", "example.c"], tmp)
            keep(tmp, "en_c.rtf", "enscript_highlight")

        if have("perl"):
            for name, text in sources.POD.items():
                Path(tmp, f"{name}.pod").write_text(text, encoding="utf-8")
                with open(Path(tmp, f"pod_{name}.rtf"), "wb") as out:
                    subprocess.run(["perl", "-MPod::Simple::RTF", "-e",
                                    "my $p = Pod::Simple::RTF->new; $p->output_fh(*STDOUT); $p->parse_file($ARGV[0])",
                                    f"{name}.pod"], cwd=tmp, check=True, stdout=out)
                keep(tmp, f"pod_{name}.rtf", f"podrtf_{name}")

        if have("doxygen"):
            for name, files in sources.DOXYGEN.items():
                work = Path(tmp, f"dox_{name}")
                work.mkdir()
                for file, text in files.items():
                    (work / file).write_text(text, encoding="utf-8")
                (work / "Doxyfile").write_text(
                    "PROJECT_NAME = Pisma\nINPUT = " + " ".join(files) + "\n"
                    "GENERATE_HTML = NO\nGENERATE_LATEX = NO\nGENERATE_RTF = YES\n"
                    "RTF_OUTPUT = rtf\nOUTPUT_LANGUAGE = Polish\nQUIET = YES\n"
                    "WARNINGS = NO\nEXTRACT_ALL = YES\n", encoding="utf-8")
                run(["doxygen", "Doxyfile"], work)
                keep(work, "rtf/refman.rtf", f"doxygen_{name}")

        for name, (file, text) in sources.CODE.items():
            Path(tmp, file).write_text(text, encoding="utf-8")
        sample = ("pisma.h", sources.DOXYGEN["class"]["pisma.h"])
        Path(tmp, sample[0]).write_text(sample[1], encoding="utf-8")
        if have("highlight"):
            run(["highlight", "-O", "rtf", "--encoding=utf-8", "-i", "pisma.h", "-o",
                 "hl_cpp.rtf"], tmp)
            keep(tmp, "hl_cpp.rtf", "highlight_cpp")
            file = sources.CODE["python"][0]
            run(["highlight", "-O", "rtf", "--encoding=utf-8", "--page-color",
                 "--style=edit-vim", "--line-numbers", "-i", file, "-o", "hl_py.rtf"], tmp)
            keep(tmp, "hl_py.rtf", "highlight_python")
        if have("pygmentize"):
            run(["pygmentize", "-f", "rtf", "-o", "pg_cpp.rtf", "pisma.h"], tmp)
            keep(tmp, "pg_cpp.rtf", "pygments_cpp")
            file = sources.CODE["sql"][0]
            run(["pygmentize", "-f", "rtf", "-O", "style=friendly,linenos=1", "-o",
                 "pg_sql.rtf", file], tmp)
            keep(tmp, "pg_sql.rtf", "pygments_sql")

        if have("perl") and subprocess.run(["perl", "-MRTF::Writer", "-e", "1"],
                                           stderr=subprocess.DEVNULL).returncode == 0:
            Path(tmp, "writer.pl").write_text(sources.RTF_WRITER, encoding="utf-8")
            run(["perl", "writer.pl", "rw_note.rtf"], tmp)
            keep(tmp, "rw_note.rtf", "rtfwriter_note")


def expected():
    files = sorted(CORPUS.glob("*.rtf"))
    with tempfile.TemporaryDirectory() as tmp:
        # One office run for the whole corpus: starting it costs more than converting.
        soffice(["--convert-to", "txt:Text (encoded):UTF8", "--outdir", "out"] +
                [str(f) for f in files], tmp)
        for f in files:
            out = Path(tmp, "out", f.stem + ".txt")
            if not out.exists():
                print(f"{f.name}: LibreOffice gave no text", file=sys.stderr)
                continue
            text = out.read_bytes()
            if text.startswith(b"\xef\xbb\xbf"):
                text = text[3:]
            (CORPUS / f"{f.stem}.txt").write_bytes(text)
            print(f"{f.stem}.txt  {len(text)} bytes")


if __name__ == "__main__":
    if len(sys.argv) < 2 or sys.argv[1] not in ("produce", "expected"):
        sys.exit(__doc__)
    ONLY.update(sys.argv[2:])
    os.chdir(CORPUS)
    {"produce": produce, "expected": expected}[sys.argv[1]]()
