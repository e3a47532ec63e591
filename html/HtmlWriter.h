#pragma once

#include "html/GumboNodes.h"

#include <QString>
#include <QStringView>

#include <utility>
#include <variant>
#include <vector>

// The one serialiser of parsed markup: a page's own markup (innerHTML), a
// post body as the sanitiser keeps it and a post body in a book's XHTML all
// come out of here, tags written and text and attribute values escaped for
// the form.
class HtmlWriter
{
public:
    enum class Form {
        // As a browser serialises a fragment: &, <, > and the no-break space
        // as references in text, &, " and the no-break space in attribute
        // values; an element without content has no end tag ("<br>").
        Html,
        // Well-formed XML: characters XML cannot hold left out (XmlText), &,
        // < and > as references, and " too in attribute values; an element
        // without content closes itself ("<br/>").
        Xhtml,
    };

    explicit HtmlWriter(Form form) : mForm(form) {}

    // Text of an element, escaped for the form.
    void text(QStringView text);
    // Markup written as it is given.
    void markup(QStringView markup) { mOut += markup; }
    // A start tag is "<tag", its attributes in the order given, then
    // endStartTag(); empty for an element that has no content.
    void startTag(QStringView tag);
    void attribute(QStringView name, QStringView value);
    void endStartTag(bool empty = false);
    static QString endTag(QStringView tag);

    // The content of an element (or of a document) as a browser serialises
    // it: lower-case tag names, every attribute in source order, text
    // escaped (raw inside SCRIPT, STYLE and the like), comments as <!--…-->.
    static QString innerHtml(const GumboNode* element);

protected:
    QString take() { return std::move(mOut); }

    QString mOut;

private:
    Form mForm;
};

// Writes the content of an element depth first, with a stack of its own so
// that no nesting exhausts the stack. The caller's rules decide, node by
// node, what becomes of it: they write markup and text, enter an element
// (its children follow, then the markup that closes it) or pass over it.
// State is what the rules keep for each element being filled.
template <typename State = std::monostate>
class HtmlTreeWriter : public HtmlWriter
{
public:
    using HtmlWriter::HtmlWriter;

    // place(node, index) is called for every child of root, in order, and
    // for every child of an element entered; index is the node's place among
    // its parent's children.
    template <typename Place>
    QString write(const GumboNode* root, State state, Place place)
    {
        const GumboVector& top = GumboNodes::childrenOf(root);
        mLevels.push_back({&top, 0, top.length, QString(), std::move(state)});
        while (!mLevels.empty()) {
            Level& level = mLevels.back();
            if (level.next >= level.end) {
                mOut += level.close;
                mLevels.pop_back();
                continue;
            }
            const unsigned index = level.next++;
            place(static_cast<const GumboNode*>(level.children->data[index]), index);
        }
        return take();
    }

    // The children of element follow, then close.
    void enter(const GumboNode* element, QString close, State state = {})
    {
        const GumboVector& children = element->v.element.children;
        mLevels.push_back({&children, 0, children.length, std::move(close), std::move(state)});
    }

    // The node just placed (at index), placed again alone in an element of
    // state, then close: how markup that may not stand where it is gets a
    // parent that takes it.
    void again(unsigned index, QString close, State state)
    {
        const GumboVector* children = mLevels.back().children;
        mLevels.push_back({children, index, index + 1, std::move(close), std::move(state)});
    }

    // The state of the element being filled.
    State& state() { return mLevels.back().state; }
    // How many elements are being filled.
    std::size_t depth() const { return mLevels.size(); }

private:
    struct Level
    {
        const GumboVector* children;
        unsigned next;
        unsigned end;
        QString close; // written when the level is left
        State state;
    };

    std::vector<Level> mLevels;
};
