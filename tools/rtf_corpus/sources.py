# Source documents for the RTF corpus. Each producer that can be run here turns some of
# them into RTF (see rtf_corpus.py); what only Word, WordPad or the rich-edit control
# write is hand-written in tests/data/rtf/ instead.

PL = "Zażółć gęślą jaźń. Pchnąć w tę łódź jeża lub ośm skrzyń fig."

HTML = {
    "formatting": f"""<html><head><meta charset="utf-8"></head><body>
<p>Zwykły tekst, <b>pogrubiony</b>, <i>kursywa</i>, <u>podkreślony</u> i <s>przekreślony</s>.</p>
<p style="text-align:center"><span style="color:#c00000">Czerwony środek</span></p>
<p style="text-align:right"><span style="background:#ffff00">Żółte tło po prawej</span></p>
<p style="text-align:justify">{PL} {PL} {PL}</p>
<p><span style="font-family:'Courier New'">Czcionka stałej szerokości</span>,
<span style="font-size:20pt">duża</span> i <span style="font-size:8pt">mała</span>,
H<sub>2</sub>O, m<sup>2</sup>.</p>
<p style="margin-left:2cm">Akapit z wcięciem z lewej strony o dwa centymetry.</p>
</body></html>""",
    "lists": """<html><head><meta charset="utf-8"></head><body>
<p>Lista punktowana:</p>
<ul><li>pierwszy punkt</li><li>drugi punkt<ul><li>zagnieżdżony a</li><li>zagnieżdżony b</li></ul></li><li>trzeci punkt</li></ul>
<p>Lista numerowana:</p>
<ol><li>jeden</li><li>dwa</li><li>trzy<ol type="a"><li>litera a</li><li>litera b</li></ol></li></ol>
<ol type="I"><li>rzymskie jeden</li><li>rzymskie dwa</li></ol>
<p>Koniec listy.</p>
</body></html>""",
    "table": """<html><head><meta charset="utf-8"></head><body>
<p>Terminy sprawy:</p>
<table border="1"><tr><th>Nr</th><th>Czynność</th><th>Termin</th></tr>
<tr><td>1</td><td>Złożenie wniosku</td><td>2019-03-07</td></tr>
<tr><td>2</td><td>Uzupełnienie braków formalnych</td><td>2019-03-21</td></tr>
<tr><td>3</td><td>Decyzja</td><td>2019-04-30</td></tr></table>
<p>Po tabeli.</p>
</body></html>""",
    "merged_cells": """<html><head><meta charset="utf-8"></head><body>
<table border="1"><tr><td colspan="2">Scalone dwie kolumny</td><td>C1</td></tr>
<tr><td rowspan="2">Scalone wiersze</td><td>B2</td><td>C2</td></tr>
<tr><td>B3</td><td>C3</td></tr></table>
<p>Tekst końcowy.</p>
</body></html>""",
    "nested_table": """<html><head><meta charset="utf-8"></head><body>
<p>Tabela w tabeli:</p>
<table border="1"><tr><td>Zewnętrzna A</td><td><table border="1"><tr><td>wewn 1</td><td>wewn 2</td></tr>
<tr><td>wewn 3</td><td>wewn 4</td></tr></table></td></tr>
<tr><td>Zewnętrzna B</td><td>Zewnętrzna C</td></tr></table>
<p>Za tabelą.</p>
</body></html>""",
    "links": """<html><head><meta charset="utf-8"></head><body>
<p>Zobacz <a href="https://example.org/ustawa">tekst ustawy</a> oraz
<a href="mailto:sekretariat@example.org">napisz do sekretariatu</a>.</p>
<p>Adres w tekście: https://example.org/bez-linku</p>
</body></html>""",
    "multilingual": """<html><head><meta charset="utf-8"></head><body>
<p>Polski: Zażółć gęślą jaźń.</p>
<p>Русский: Съешь же ещё этих мягких французских булок.</p>
<p>Ελληνικά: Ξεσκεπάζω την ψυχοφθόρα βδελυγμία.</p>
<p>Čeština: Příliš žluťoučký kůň úpěl ďábelské ódy.</p>
<p>Deutsch: Falsches Üben von Xylophonmusik quält jeden größeren Zwerg.</p>
<p>Français: Voix ambiguë d'un cœur qui, au zéphyr, préfère les jattes de kiwis.</p>
<p>Türkçe: Pijamalı hasta yağız şoföre çabucak güvendi.</p>
<p>日本語: いろはにほへと ちりぬるを 東京都</p>
<p>中文: 我能吞下玻璃而不伤身体。</p>
<p>한국어: 다람쥐 헌 쳇바퀴에 타고파</p>
<p>ไทย: เป็นมนุษย์สุดประเสริฐเลิศคุณค่า</p>
</body></html>""",
    "symbols": """<html><head><meta charset="utf-8"></head><body>
<p>Cudzysłowy „polskie” i “angielskie”, ‘pojedyncze’, «francuskie».</p>
<p>Myślnik – półpauza — pauza… wielokropek; €100, §5 ust. 2, ± 3 °C, ½, ×, ≤ ≥ ≠ ∞.</p>
<p>Twarda&nbsp;spacja i miękki&shy;dywiz.</p>
<p>Strzałki → ← ↑ ↓ i znaki ✓ ✗ ★ ☎.</p>
</body></html>""",
    "headings": f"""<html><head><meta charset="utf-8"></head><body>
<h1>Uzasadnienie</h1><p>{PL}</p>
<h2>Stan faktyczny</h2><p>Sąd ustalił, co następuje. {PL}</p>
<h3>Ocena dowodów</h3><p>Dowody z dokumentów nie budziły wątpliwości.</p>
<pre>kod   z   odstępami
	i tabulatorem</pre>
<blockquote>Cytat z orzeczenia sądu wyższej instancji.</blockquote>
<hr/><p>Podpis</p>
</body></html>""",
    "image": """<html><head><meta charset="utf-8"></head><body>
<p>Obrazek PNG: <img src="red.png" width="40" height="20"/> w tekście.</p>
<p>Obrazek JPEG:</p><p><img src="grad.jpg" width="48" height="32"/></p>
<p>Koniec.</p>
</body></html>""",
    "long": "<html><head><meta charset=\"utf-8\"></head><body>" + "".join(
        f"<p>Akapit {i}. {PL} Termin wyznaczono na dzień {1 + i % 28}.{1 + i % 12}.2019 r.</p>"
        for i in range(1, 121)) + "</body></html>",
}

MARKDOWN = {
    "footnotes": """# Notatka służbowa

Sprawa została przekazana do wydziału[^1] w dniu 7 marca 2019 r.

Druga uwaga[^2] dotyczy terminu.

[^1]: Wydział Spraw Obywatelskich.
[^2]: Termin liczony od doręczenia.
""",
    "mixed": """Wnioskodawca: **Jan Kowalski**, *ul. Długa 5*, Łódź.

1. Pierwszy punkt z `kodem`.
2. Drugi punkt z [odnośnikiem](https://example.org).
   - podpunkt
   - drugi podpunkt

| Kolumna A | Kolumna B |
|-----------|-----------|
| wartość 1 | wartość 2 |
| ąę        | śćź       |

> Cytat blokowy.

Koniec.
""",
    "definition": """Termin
:   Data, do której należy wykonać czynność.

Strona
:   Uczestnik postępowania.

Tekst z przypisem i ~~skreśleniem~~ oraz H~2~O i x^2^.
""",
}

# Flat OpenDocument text: what only an office suite writes (headers, footers, footnotes,
# fields, hidden text, bookmarks, frames).
FODT_HEAD = """<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 xmlns:xlink="http://www.w3.org/1999/xlink"
 xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"
 xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0"
 office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.text">
"""

FODT = {
    "header_footer": FODT_HEAD + """<office:styles/>
<office:automatic-styles>
<style:page-layout style:name="pm1"><style:page-layout-properties fo:page-width="21cm" fo:page-height="29.7cm"/>
<style:header-style/><style:footer-style/></style:page-layout>
</office:automatic-styles>
<office:master-styles><style:master-page style:name="Standard" style:page-layout-name="pm1">
<style:header><text:p>Nagłówek strony: Sąd Rejonowy</text:p></style:header>
<style:footer><text:p>Stopka strony <text:page-number text:select-page="current">1</text:page-number></text:p></style:footer>
</style:master-page></office:master-styles>
<office:body><office:text>
<text:p>Treść dokumentu z nagłówkiem i stopką.</text:p>
<text:p>Druga linia treści.</text:p>
</office:text></office:body></office:document>""",
    "footnotes": FODT_HEAD + """<office:body><office:text>
<text:p>Zdanie z przypisem<text:note text:id="n1" text:note-class="footnote"><text:note-citation>1</text:note-citation><text:note-body><text:p>Treść przypisu dolnego.</text:p></text:note-body></text:note> w środku.</text:p>
<text:p>Zdanie z przypisem końcowym<text:note text:id="n2" text:note-class="endnote"><text:note-citation>i</text:note-citation><text:note-body><text:p>Treść przypisu końcowego.</text:p></text:note-body></text:note>.</text:p>
</office:text></office:body></office:document>""",
    "fields": FODT_HEAD + """<office:body><office:text>
<text:p>Dziś jest <text:date text:date-value="2019-03-07" text:fixed="true">2019-03-07</text:date>, strona <text:page-number text:select-page="current">1</text:page-number> z <text:page-count>1</text:page-count>.</text:p>
<text:p>Odnośnik: <text:a xlink:type="simple" xlink:href="https://example.org/akta">akta sprawy</text:a>.</text:p>
<text:p>Autor: <text:author-name text:fixed="true">Anna Nowak</text:author-name>.</text:p>
</office:text></office:body></office:document>""",
    "hidden": FODT_HEAD + """<office:automatic-styles>
<style:style style:name="T1" style:family="text"><style:text-properties text:display="none"/></style:style>
</office:automatic-styles>
<office:body><office:text>
<text:p>Widoczny tekst<text:span text:style-name="T1"> UKRYTY TEKST</text:span> i dalej widoczny.</text:p>
<text:p>Zakładka <text:bookmark-start text:name="z1"/>tutaj<text:bookmark-end text:name="z1"/> koniec.</text:p>
</office:text></office:body></office:document>""",
    "nested_table": FODT_HEAD + """<office:body><office:text>
<text:p>Przed tabelą.</text:p>
<table:table table:name="T1"><table:table-column table:number-columns-repeated="2"/>
<table:table-row><table:table-cell><text:p>A1</text:p></table:table-cell>
<table:table-cell><table:table table:name="T2"><table:table-column table:number-columns-repeated="2"/>
<table:table-row><table:table-cell><text:p>x1</text:p></table:table-cell><table:table-cell><text:p>x2</text:p></table:table-cell></table:table-row>
<table:table-row><table:table-cell><text:p>x3</text:p></table:table-cell><table:table-cell><text:p>x4</text:p></table:table-cell></table:table-row>
</table:table><text:p>pod wewnętrzną</text:p></table:table-cell></table:table-row>
<table:table-row><table:table-cell><text:p>A2</text:p></table:table-cell><table:table-cell><text:p>B2</text:p><text:p>B2 drugi akapit</text:p></table:table-cell></table:table-row>
</table:table>
<text:p>Po tabeli.</text:p>
</office:text></office:body></office:document>""",
    "frames": FODT_HEAD + """<office:body><office:text>
<text:p>Tekst przed ramką.<draw:frame draw:name="R1" text:anchor-type="paragraph" svg:width="5cm" svg:height="2cm"><draw:text-box><text:p>Tekst w ramce.</text:p></draw:text-box></draw:frame></text:p>
<text:p>Tekst po ramce.</text:p>
</office:text></office:body></office:document>""",
}

LATEX = {
    "article": r"""\documentclass{article}
\usepackage[utf8]{inputenc}
\usepackage[T1]{fontenc}
\begin{document}
\section{Wstęp}
Tekst z \textbf{pogrubieniem}, \emph{wyróżnieniem} i \texttt{kodem}.
Zdanie z przypisem\footnote{Treść przypisu.} kończy akapit.

\section{Lista}
\begin{itemize}
\item pierwszy
\item drugi
\end{itemize}
\begin{enumerate}
\item jeden
\item dwa
\end{enumerate}
\end{document}
""",
    "table": r"""\documentclass{article}
\usepackage[utf8]{inputenc}
\begin{document}
Tabela terminów:

\begin{tabular}{|l|r|}
\hline
Czynność & Dni \\
\hline
Odwołanie & 14 \\
Zażalenie & 7 \\
\hline
\end{tabular}

Po tabeli.
\end{document}
""",
    "math": r"""\documentclass{article}
\begin{document}
Kwota $a + b = c$ oraz wzór
\begin{center}
Wyśrodkowany akapit.
\end{center}
\begin{quote}
Cytat w bloku.
\end{quote}
\begin{verbatim}
dosłowny   tekst
\end{verbatim}
Koniec.
\end{document}
""",
}

POD = {
    "manual": """=encoding utf8

=head1 NAZWA

velloran - przeglądarka procedur

=head1 OPIS

Tekst B<pogrubiony>, I<kursywa> i C<kod>.

=over

=item * pierwszy

=item * drugi

=back

    przykład kodu
    w dwóch liniach

=cut
""",
}

# enscript writes the input's bytes without naming a code page: ASCII keeps it unambiguous.
C_SOURCE = """/* An example of source code */
#include <stdio.h>

int main(void) {
    const char *text = "Hello";
    for (int i = 0; i < 3; ++i)
        printf("%s\\n", text);
    return 0;
}
"""

PLAIN = {
    "letter": """Lodz, 7 March 2019

Dear Sir or Madam,

The quick brown fox jumps over the lazy dog.
\tA line after a tab.
The last line.
""",
}

# Doxygen's RTF manual of a documented header and of a C module.
DOXYGEN = {
    "class": {"pisma.h": """/// @file pisma.h
/// @brief Obsługa pism w sprawie — przykład dla generatora dokumentacji.

/**
 * @brief Pismo wpływające do sądu.
 *
 * Pismo ma **datę wpływu**, *sygnaturę* i listę załączników:
 * - wniosek główny,
 * - pełnomocnictwo,
 * - dowód uiszczenia opłaty.
 *
 * | Pole      | Znaczenie            |
 * |-----------|----------------------|
 * | sygnatura | znak sprawy, np. I C 12/19 |
 * | termin    | dzień, do którego trzeba odpowiedzieć |
 */
class Pismo {
public:
  /// Zwraca liczbę dni do terminu; ujemną, gdy termin minął.
  /// @param dzisiaj data w formacie RRRR-MM-DD
  /// @return liczba dni (zażółć gęślą jaźń)
  int DniDoTerminu(const char *dzisiaj) const;
};
"""},
    "module": {"terminy.c": """/** @file terminy.c
 *  @brief Liczenie terminów procesowych.
 *
 *  @note Dni ustawowo wolne od pracy przesuwają koniec terminu.
 *  @warning Termin liczy się od dnia następnego po doręczeniu.
 */

/** Rodzaj terminu. */
enum Rodzaj {
  USTAWOWY,  /**< wynika z ustawy */
  SADOWY     /**< wyznaczony przez sąd, zob. @ref koniec_terminu */
};

/**
 * @brief Dzień, w którym upływa termin.
 *
 * Kroki:
 * 1. dodaj liczbę dni do daty doręczenia;
 * 2. jeżeli wypada w sobotę lub święto:
 *    - przesuń na najbliższy dzień roboczy,
 *    - zapisz powód przesunięcia;
 * 3. zwróć wynik.
 *
 * @code
 * int koniec = koniec_terminu(doreczenie, 14);
 * @endcode
 *
 * @param doreczenie dzień doręczenia (liczba dni od 1970-01-01)
 * @param dni długość terminu w dniach
 * @return dzień upływu terminu
 */
int koniec_terminu(int doreczenie, int dni);
"""},
}

# Source code for the highlighters (highlight and Pygments), each with its own options.
CODE = {
    "python": ("wezwanie.py", """# Wezwanie do uzupełnienia braków formalnych
import datetime


def termin(doreczenie: datetime.date, dni: int = 7) -> datetime.date:
    \"\"\"Zwraca dzień upływu terminu (zażółć gęślą jaźń).\"\"\"
    koniec = doreczenie + datetime.timedelta(days=dni)
    while koniec.weekday() >= 5:  # sobota, niedziela
        koniec += datetime.timedelta(days=1)
    return koniec


print(f"Termin: {termin(datetime.date(2019, 3, 7))}")
"""),
    "sql": ("sprawy.sql", """-- Sprawy z terminem w bieżącym tygodniu
SELECT s.sygnatura, s.nazwa AS "Nazwa sprawy", t.termin
FROM sprawy s
JOIN terminy t ON t.sprawa_id = s.id
WHERE t.termin BETWEEN CURRENT_DATE AND CURRENT_DATE + 7
  AND s.status <> 'zamknięta'
ORDER BY t.termin;
"""),
}

# A note written with Perl's RTF::Writer: paragraphs, formatting, a bordered table.
RTF_WRITER = r"""use utf8;
use RTF::Writer;
my $rtf = RTF::Writer->new_to_file($ARGV[0]);
$rtf->prolog('title' => "Notatka", 'fonts' => ['Times New Roman', 'Courier New']);
$rtf->paragraph(\'\b', "Notatka służbowa");
$rtf->paragraph("Zażółć gęślą jaźń. Termin: 7 marca 2019 r., godz. 10:00.");
$rtf->paragraph(\'\i', "Kursywa", \'\i0', " i zwykły tekst z tabulatorem:\ttutaj.");
my $decl = RTF::Writer::TableRowDecl->new('widths' => [2000, 3000, 2500], 'borders' => 'n s e w');
$rtf->row($decl, "Nr", "Czynność", "Termin");
$rtf->row($decl, "1", "Złożenie wniosku", "2019-03-07");
$rtf->row($decl, "2", "Decyzja", "2019-04-30");
$rtf->paragraph("Po tabeli: cudzysłów „polski” i znak €.");
$rtf->close;
"""
