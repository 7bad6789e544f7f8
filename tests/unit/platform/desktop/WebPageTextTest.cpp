/*
 * Checks how HTML is turned into a title and a list of text blocks, each made of spans that may
 * point into a list of links. The expected values follow what a browser would show: hidden parts
 * are left out and white space is collapsed. Other tests cover the limits on text and blocks,
 * broken input, and the check that decides whether an answer is a web page at all. Parsing needs
 * no engine, so the tests call it directly on strings.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/Utf8.h"
#include "engine/platform/desktop/WebPageText.h"
#include "engine/render/RichText.h"

namespace velto {
namespace {

// Joins nothing and leaves the title out: one string per block, in page order.
std::vector<std::string> BlockTexts(const WebPageText& page) {
    std::vector<std::string> texts;
    for (const auto& block : page.blocks) texts.push_back(block.Text());
    return texts;
}

TEST(WebPageText, TitleAndBlocksReadAsABrowserShowsThem) {
    const WebPageText page = WebPageText::Parse(R"(<!DOCTYPE html>
<html><head><title>  Velto   Live </title><style>h1 { color: red }</style>
<script>document.write("hidden")</script></head>
<body>
  <h1>Lions   vs
     Tigers</h1>
  <p>Finals, game 5<br>In progress</p>
  <noscript>enable scripts</noscript>
  <ul><li>Q1 <b>22</b> - 19</li><li>Q2&nbsp;18 &amp; counting</li></ul>
  <div hidden>secret</div><!-- a comment -->
  <table><tr><td>MNL</td><td>88</td></tr></table>
  <pre>  two
   lines</pre>
  <p>   </p>
  <img src="x.png" alt="Court photo">
</body></html>)",
                                                1000);
    EXPECT_EQ(page.title, "Velto Live");
    // Style, script, noscript, hidden and comment parts give no text, and the paragraph of spaces
    // gives no block. The cells of a row are joined by a space, pre keeps its spaces and line
    // break, and an image gives its alt text. The no-break space stays as C2 A0; its literal is
    // split because the digits of "18" would otherwise be read as part of the hex escape.
    EXPECT_EQ(BlockTexts(page), (std::vector<std::string>{"Lions vs Tigers", "Finals, game 5\nIn progress", "Q1 22 - 19",
                                                          "Q2\xC2\xA0" "18 & counting", "MNL 88", "  two\n   lines",
                                                          "Court photo"}));
    // The heading level is kept with the block; 0 means ordinary text.
    EXPECT_EQ(page.blocks[0].heading, 1);
    EXPECT_EQ(page.blocks[1].heading, 0);
    EXPECT_FALSE(page.truncated);
}

TEST(WebPageText, LinksAreMarkedWhereTheirTextIs) {
    const WebPageText page = WebPageText::Parse(
        R"(<title>Links</title><p>Read the <a href="/pages/news/1.html">full story</a> now.</p>
           <p><a href="https://y.test/"><img alt="Sponsor"></a> <a name="anchor">not a link</a></p>
           <a href="a.html"><div>first</div><div>second</div></a>)",
        1000);
    // Addresses are kept as the page writes them, relative ones included. The anchor without href
    // adds no entry.
    ASSERT_EQ(page.links, (std::vector<std::string>{"/pages/news/1.html", "https://y.test/", "a.html"}));
    ASSERT_EQ(page.blocks.size(), 4u);
    const auto& spans = page.blocks[0].spans;
    ASSERT_EQ(spans.size(), 3u);
    EXPECT_EQ(spans[0].text, "Read the ");
    EXPECT_EQ(spans[1].text, "full story");
    // A span's link is an index into the page's links, and -1 means none.
    EXPECT_EQ(spans[1].link, 0);
    EXPECT_EQ(spans[2].text, " now.");
    EXPECT_EQ(spans[2].link, -1);
    // The image inside the link stands in the text by its alt words, and so carries the link's
    // index.
    EXPECT_EQ(page.blocks[1].Text(), "Sponsor not a link");
    EXPECT_EQ(page.blocks[1].spans[0].link, 1);
    // A link around blocks marks the text of each.
    EXPECT_EQ(page.blocks[2].spans[0].link, 2);
    EXPECT_EQ(page.blocks[3].spans[0].link, 2);
    EXPECT_FALSE(page.blocks[1].spans.back().link >= 0);
}

TEST(WebPageText, TitleFallsBackToTheFirstHeading) {
    // The heading gives the title though a paragraph comes before it. Without a title or a heading
    // the title is empty.
    EXPECT_EQ(WebPageText::Parse("<p>intro</p><h2>Standings</h2>", 100).title, "Standings");
    EXPECT_EQ(WebPageText::Parse("<p>no heading</p>", 100).title, "");
}

TEST(WebPageText, PageTextNeverReadsAsMarkup) {
    const WebPageText page = WebPageText::Parse("<p>&lt;b&gt;bold?&lt;/b&gt; &lt;color=red&gt;x</p>", 100);
    ASSERT_EQ(page.blocks.size(), 1u);
    EXPECT_EQ(page.blocks[0].Text(), "<b>bold?</b> <color=red>x");
    // Decoding the entities puts real angle brackets into the text, so it has to be escaped before
    // the rich text parser sees it. One span, neither bold nor coloured, shows that no tag was
    // read from it.
    const auto spans = RichText::Parse(WebPageText::EscapeMarkup(page.blocks[0].Text()));
    ASSERT_EQ(spans.size(), 1u);
    EXPECT_FALSE(spans[0].bold);
    EXPECT_FALSE(spans[0].color.has_value());
}

TEST(WebPageText, LongPagesAreCutAtTheTextBudget) {
    std::string html = "<title>Long</title>";
    for (int i = 0; i < 5000; ++i) html += "<p>paragraph " + std::to_string(i) + " with some words \xC3\xA9t\xC3\xA9</p>";
    ASSERT_GT(html.size(), 100000u);
    const WebPageText page = WebPageText::Parse(html, 2000);
    EXPECT_TRUE(page.truncated);
    size_t chars = 0;
    // Sizes are in bytes, as the budget is: at most 2000, and three more for the ellipsis.
    for (const auto& text : BlockTexts(page)) chars += text.size();
    EXPECT_LE(chars, 2000u + 3);  // plus the ellipsis
    // The words contain two-byte letters, so a cut at a bare byte count could leave half of one.
    EXPECT_TRUE(Utf8::IsValid(page.blocks.back().Text()));
    EXPECT_TRUE(page.blocks.back().Text().ends_with("\xE2\x80\xA6"));
    EXPECT_EQ(BlockTexts(page).front(), "paragraph 0 with some words \xC3\xA9t\xC3\xA9");

    // Many short blocks stop at the block budget instead.
    std::string items;
    // The numbers 0 to 1999 have 6890 digits together, far below the budget of 100000, so it is
    // the count of blocks that ends the parse.
    for (int i = 0; i < 2000; ++i) items += "<li>" + std::to_string(i) + "</li>";
    const WebPageText list = WebPageText::Parse(items, 100000);
    EXPECT_TRUE(list.truncated);
    EXPECT_EQ(list.blocks.size(), WebPageText::MAX_BLOCKS);
}

TEST(WebPageText, HostileMarkupIsReadWithoutHarm) {
    // Invalid UTF-8, NUL bytes, deep nesting, unclosed tags, a huge attribute and stray end tags.
    std::string html = "<title>\xFF\xFEtitle\xC3</title><p>caf\xE9 \x80 ok</p>";
    // The NUL is added as a character, since a literal would end at it.
    html += std::string("<p>nul") + '\0' + "byte</p>";
    // Ten thousand elements are left open inside one another, which a parser must survive without
    // running out of stack.
    for (int i = 0; i < 5000; ++i) html += "<div><span>";
    html += "deep";
    // The link's address alone is twenty times the text budget given below, though none of it is
    // text to show.
    html += "<a href=\"" + std::string(200000, 'x') + "\">big</a></td></tr></table></html></body>";
    const WebPageText page = WebPageText::Parse(html, 10000);
    EXPECT_TRUE(Utf8::IsValid(page.title));
    for (const auto& text : BlockTexts(page)) EXPECT_TRUE(Utf8::IsValid(text)) << text;
    ASSERT_GE(page.blocks.size(), 3u);
    // Each stray byte, E9 and 80, becomes one replacement character, and the letters around it are
    // kept.
    EXPECT_EQ(page.blocks[0].Text(), "caf\xEF\xBF\xBD \xEF\xBF\xBD ok");
    EXPECT_NE(BlockTexts(page).back().find("deep"), std::string::npos);
}

TEST(WebPageText, OnlyMarkupCountsAsAWebPage) {
    // A byte order mark and white space before the first tag are skipped, and a fragment without a
    // html element is enough. Blank, plain and JSON bodies are not pages.
    const struct {
        const char* body;
        bool html;
    } cases[] = {
        {"<!DOCTYPE html><p>x</p>", true},
        {"\xEF\xBB\xBF  \n<html>", true},
        {"<p>fragment", true},
        {R"({"Live Stream":[]})", false},
        {"plain text", false},
        {"", false},
        {"   ", false},
        {"\x89PNG\r\n", false},
    };
    for (const auto& c : cases) EXPECT_EQ(WebPageText::LooksLikeHtml(c.body), c.html) << c.body;
    // It begins with a tag, but a NUL byte is enough to refuse it.
    EXPECT_FALSE(WebPageText::LooksLikeHtml(std::string("<p>a") + '\0' + "b</p>"));
}

}  // namespace
}  // namespace velto
