#!/usr/bin/env python3
"""Makes the browser build's site: one page per program and example, named
after it (boxshot.html, water.html), and an index that is the gallery of
docs/examples.md with each picture linking to its live page.

    scripts/web/make_site.py SOURCE_DIR BUILD_DIR

The site goes to BUILD_DIR/site."""
import re
import shutil
import sys
from pathlib import Path

import markdown

PROGRAMS = ["mirrorwell", "boxshot", "spherezone"]
EXAMPLES = ["window", "orbit", "lights", "textures", "primitives", "text", "water", "stencil",
            "capture", "collision", "buttons"]


def pages(build):
    """(page name, folder of the build, program name) of every page."""
    for name in PROGRAMS:
        yield name, build / "programs", name
    for area in EXAMPLES:
        yield area, build / "examples", area + "_example"


def copy_program(site, folder, program, name, template):
    for suffix in (".js", ".wasm", ".data"):
        built = folder / (program + suffix)
        if built.exists():
            shutil.copyfile(built, site / (program + suffix))
        elif suffix != ".data":
            sys.exit(f"make_site: {built} is missing: build the browser build first")
    page = template.replace("@NAME@", name).replace("@PROGRAM@", program)
    (site / (name + ".html")).write_text(page)


def gallery(source, site):
    """docs/examples.md as HTML, each picture copied in and linked to its page."""
    text = (source / "docs/examples.md").read_text()
    names = {n for n, _, _ in pages(Path("."))}
    (site / "pictures").mkdir(exist_ok=True)

    def picture(match):
        alt, path = match.group(1), match.group(2)
        file = (source / "docs" / path).resolve()
        target = Path("pictures") / file.name
        shutil.copyfile(file, site / target)
        page = file.parent.name
        if page in names:
            return f"[![{alt}]({target.as_posix()})]({page}.html)"
        return f"![{alt}]({target.as_posix()})"

    text = re.sub(r"!\[([^\]]*)\]\(([^)]+\.png)\)", picture, text)
    # Links into the repository stay links into the repository's docs.
    text = re.sub(r"\]\((?!https?:|#|pictures/|[a-z]+\.html)([^)]+)\)", r"](docs/\1)", text)
    programs = "\n".join(
        f"- [{p}]({p}.html): [![{p}](pictures/{p}.png)]({p}.html)" for p in PROGRAMS)
    for p in PROGRAMS:
        shutil.copyfile(source / "tests/visual" / p / f"{p}-1.png", site / "pictures" / f"{p}.png")
    intro = ("# Velmora in the browser\n\nEvery program and example of Velmora, built for "
             "WebAssembly and running in its page: click a picture to run it.\n\n"
             "## Programs\n\n" + programs + "\n\n")
    body = markdown.markdown(intro + text, extensions=["tables", "fenced_code"])
    return ("<!doctype html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
            "<title>Velmora in the browser</title>\n<link rel=\"stylesheet\" href=\"velmora.css\">\n"
            "</head>\n<body>\n<main class=\"gallery\">\n" + body + "\n</main>\n</body>\n</html>\n")


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    source, build = Path(sys.argv[1]).resolve(), Path(sys.argv[2]).resolve()
    site = build / "site"
    site.mkdir(parents=True, exist_ok=True)
    page_dir = source / "platform/web/page"
    for asset in ("velmora.css", "velmora-page.js"):
        shutil.copyfile(page_dir / asset, site / asset)
    template = (page_dir / "program.html").read_text()
    for name, folder, program in pages(build):
        copy_program(site, folder, program, name, template)
    (site / "index.html").write_text(gallery(source, site))
    print(f"make_site: the site is in {site}")


if __name__ == "__main__":
    main()
