// The web page: one HTML5 file that shows the three screens as the ANSI
// bulletin does, with its colours (the PC's 16-colour text palette, bright
// for attribute 1), its boxes in Unicode box-drawing characters, and every
// text as real text. Each title box with its rows is a table: the title
// its caption, the column headings its header cells, each name the header
// of its row. The page holds its style sheet, no script and nothing from
// elsewhere, and its Content-Security-Policy forbids both.
//
// Every line of the page is one line of the ANSI bulletin, 1rem high, in
// the same columns; a value wider than its field widens its column, and
// the title box above grows with the table. The box edges are hidden from
// screen readers. The page ends with the run's time, in words. On a
// screen narrower than the 80 columns (a phone) the boxes' edges go, each
// row's values follow its name, each after the label of its column, and
// the lines wrap, at the same size.
#pragma once

#include "bulletins/ansi_writer.h"
#include "bulletins/line_text.h"
#include "bulletins/rows.h"
#include "bulletins/screens.h"
#include "config/config.h"
#include "platform/clock.h"
#include "platform/text.h"
#include "platform/text_stream.h"

#include <cstddef>
#include <string_view>

namespace bulletins {

class HtmlWriter {
public:
    // made: the run's time, which the page tells at its end.
    HtmlWriter(platform::TextStream& out, const config::BulletinConfig& config, const platform::UtcTime& made);

    void startPage();
    void startScreen(Screen screen);
    void headerLine();
    void titleBox(Box box);
    void scoreRow(const Row& row);
    void wordRow(const Row& row);
    // A month row of the hall of fame (rows.h).
    void monthRow(const Row& row);
    void creditBox();
    void footerLine();
    void endScreen();
    void endPage();

    // One line of the bulletin as its coloured parts: the bytes (code page
    // 437) and where each part ends. A frame part holds only spaces and
    // box edges.
    struct Part {
        config::ColourRole colour;
        std::size_t end;
        bool frame;
    };
    struct PageLine {
        LineText text;
        Part parts[3];
        int count = 0;
        // A line of a title box grows with its table where a value wider
        // than its field widens a column: after part fillAfter comes a
        // filler of fill bytes, no width at all while the table is as wide
        // as the box.
        int fillAfter = -1;
        char fill = ' ';
        // Ends the part that the text since the last one makes.
        PageLine& part(config::ColourRole colour, bool frame);
    };

private:
    void write(std::string_view s) { out_.write(s.data(), s.size()); }
    // The line's parts between columns from and to, as coloured spans;
    // with grow, its filler too.
    void spans(const PageLine& line, std::size_t from, std::size_t to, bool grow = false);
    // A line of its own, outside a table.
    void divLine(const PageLine& line, bool decoration);
    // A line of a title box that grows with its table.
    void growingLine(const PageLine& line, bool decoration);
    // A table row cut into cells at the columns cuts gives (each cell's
    // end); a cell of headings is a header cell.
    void headingRow(const PageLine& line, const std::size_t* cuts, int cells);
    // The name's cell (nameCell) heads the row.
    void dataRow(const PageLine& line, const std::size_t* cuts, int cells, int nameCell);
    void operatorLine(std::string_view text);
    void closeTable();
    PageLine textLine(const AnsiWriter::TextLine& t, config::ColourRole topLeft,
                      config::ColourRole bottomRight) const;

    platform::TextStream& out_;
    const config::BulletinConfig& config_;
    const platform::UtcTime made_;
    // The class attribute of each role's text colour, made once.
    platform::Text<16> classes_[config::kColourRoles];
    // The background's class: the same behind every coloured line, and
    // given to the lines and tables, not to their texts, so that no line's
    // background covers the foot of the line above.
    platform::Text<8> background_;
    bool tableOpen_ = false;
    int tableCells_ = 0;
};

}  // namespace bulletins
