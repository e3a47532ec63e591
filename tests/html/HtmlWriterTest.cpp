// The one serialiser: an element's content as a browser writes it, the two
// forms, and rules that decide what becomes of each node.
#include "html/GumboTree.h"
#include "SavedPage.h"
#include "html/HtmlDocument.h"
#include "html/HtmlWriter.h"

#include <QFile>

#include <gtest/gtest.h>

TEST(HtmlWriter, InnerHtmlIsSerialisedAsABrowserDoes)
{
    const auto doc = loadSavedPage("text.html");
    EXPECT_EQ(doc->getElementById(QStringLiteral("html")).innerHTML(),
              QStringLiteral("<p class=\"c\" title=\"say &quot;hi&quot; &amp; go\">a &amp; b "
                             "&lt;c&gt;&nbsp;d</p><img src=\"loading.gif\" "
                             "original=\"http://img/1.jpg\"><br><!-- note --><script>if (a < b) "
                             "x();</script><custom-tag data-x=\"1\">t</custom-tag>"));
}


namespace {

// Writes every element of a fragment with its attributes, as it is, in the
// given form.
QString keepingAll(const QString& fragment, HtmlWriter::Form form)
{
    const GumboTree tree(fragment, GUMBO_TAG_DIV);
    HtmlTreeWriter<> writer(form);
    const auto place = [&writer](const GumboNode* node, unsigned) {
        if (node->type == GUMBO_NODE_TEXT || node->type == GUMBO_NODE_WHITESPACE) {
            writer.text(QString::fromUtf8(node->v.text.text));
            return;
        }
        if (node->type != GUMBO_NODE_ELEMENT)
            return;
        const QString tag = GumboNodes::tagOf(node);
        writer.startTag(tag);
        const GumboVector& attributes = node->v.element.attributes;
        for (unsigned i = 0; i < attributes.length; ++i) {
            const auto* attribute = static_cast<const GumboAttribute*>(attributes.data[i]);
            writer.attribute(QString::fromUtf8(attribute->name),
                             QString::fromUtf8(attribute->value));
        }
        const bool empty = tag == QLatin1String("br") || tag == QLatin1String("img");
        writer.endStartTag(empty);
        if (!empty)
            writer.enter(node, HtmlWriter::endTag(tag));
    };
    return writer.write(tree.root(), {}, place);
}

// A text of the caller's own, written in place of a fragment's one text.
QString textOf(const QString& text, HtmlWriter::Form form)
{
    const GumboTree tree(QStringLiteral("x"), GUMBO_TAG_DIV);
    HtmlTreeWriter<> writer(form);
    return writer.write(tree.root(), {}, [&](const GumboNode*, unsigned) { writer.text(text); });
}

} // namespace

TEST(HtmlWriter, EachFormEscapesAndClosesInItsOwnWay)
{
    const QString fragment = QStringLiteral(
        "<p title='say \"hi\" &amp; &lt;go&gt;&nbsp;'>a &amp; b &lt;c&gt;&nbsp;d<br><img alt=x></p>");
    EXPECT_EQ(keepingAll(fragment, HtmlWriter::Form::Html),
              QStringLiteral("<p title=\"say &quot;hi&quot; &amp; <go>&nbsp;\">a &amp; b "
                             "&lt;c&gt;&nbsp;d<br><img alt=\"x\"></p>"));
    EXPECT_EQ(keepingAll(fragment, HtmlWriter::Form::Xhtml),
              QStringLiteral("<p title=\"say &quot;hi&quot; &amp; &lt;go&gt;\u00A0\">a &amp; b "
                             "&lt;c&gt;\u00A0d<br/><img alt=\"x\"/></p>"));
    // Characters XML cannot hold are left out of a book's text, and kept in
    // HTML.
    const QString controls = QStringLiteral("甲\u0001乙\u007F丙\uFFFE丁");
    EXPECT_EQ(textOf(controls, HtmlWriter::Form::Xhtml), QStringLiteral("甲乙丙丁"));
    EXPECT_EQ(textOf(controls, HtmlWriter::Form::Html), controls);
}

namespace {

// Rules of a small made-up format: b is written as strong, i loses its tags,
// script goes with its content, and text directly in a list is given an
// item of its own. Each element written says how deep it stands.
QString underRules(const QString& fragment)
{
    struct Depth
    {
        int elements = 0;
        bool list = false;
    };
    const GumboTree tree(fragment, GUMBO_TAG_DIV);
    HtmlTreeWriter<Depth> writer(HtmlWriter::Form::Xhtml);
    const auto place = [&writer](const GumboNode* node, unsigned index) {
        const Depth here = writer.state();
        if (node->type == GUMBO_NODE_TEXT && here.list) {
            writer.markup(QStringLiteral("<li>"));
            writer.again(index, QStringLiteral("</li>"), {here.elements + 1, false});
            return;
        }
        if (node->type == GUMBO_NODE_TEXT) {
            writer.text(QString::fromUtf8(node->v.text.text));
            return;
        }
        if (node->type != GUMBO_NODE_ELEMENT)
            return;
        const QString name = GumboNodes::tagOf(node);
        if (name == QLatin1String("script"))
            return;
        if (name == QLatin1String("i")) {
            writer.enter(node, QString(), here);
            return;
        }
        const QString tag = name == QLatin1String("b") ? QStringLiteral("strong") : name;
        writer.startTag(tag);
        writer.attribute(QStringLiteral("data-depth"), QString::number(here.elements + 1));
        writer.endStartTag();
        writer.enter(node, HtmlWriter::endTag(tag), {here.elements + 1, tag == QLatin1String("ul")});
    };
    return writer.write(tree.root(), {}, place);
}

} // namespace

TEST(HtmlWriter, RulesDecideWhatBecomesOfEachNode)
{
    const struct
    {
        const char* name;
        const char* fragment;
        const char* written;
    } cases[] = {
        {"renamed", "<b>粗</b>", "<strong data-depth=\"1\">粗</strong>"},
        {"unwrapped", "<i>斜<b>粗</b></i>", "斜<strong data-depth=\"1\">粗</strong>"},
        {"dropped with what it holds", "前<script>x()<b>b</b></script>后", "前后"},
        {"placed again in an element of its own", "<ul>一<li>二</li></ul>",
         "<ul data-depth=\"1\"><li>一</li><li data-depth=\"2\">二</li></ul>"},
        {"state follows each element", "<div><p><span>深</span></p></div><p>浅</p>",
         "<div data-depth=\"1\"><p data-depth=\"2\"><span data-depth=\"3\">深</span></p></div>"
         "<p data-depth=\"1\">浅</p>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(underRules(QString::fromUtf8(c.fragment)), QString::fromUtf8(c.written)) << c.name;
}
