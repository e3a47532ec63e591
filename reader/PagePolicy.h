#pragma once

#include <QString>

// The content-security policy of the pages the program builds: only the
// program's own script runs, and nothing is fetched but the pictures the
// page may show. Post bodies are sanitised as well; the policy holds even
// where a body slips through, and travels with pages opened elsewhere.
namespace PagePolicy {

// The policy of a page whose one script has the given text (what stands
// between its script tags), showing pictures only through the program's
// picture scheme (the library, and the web when the user allowed it, fetched
// by the program); the script may fetch from connectSource when one is given.
QString forScript(const QString& script, const QString& connectSource = {});
// The policy of a document that runs the scripts carrying nonce, and shows
// pictures from the program's folder, the library and the web (the viewer
// decides which actually load).
QString forNonce(const QString& nonce);
// The head element that puts a policy in force.
QString meta(const QString& policy);

// A built page (as PostPageWriter makes it) with its own script marked with
// nonce, for a document whose policy is forNonce(nonce); any other text comes
// back unchanged.
QString admitOwnScript(const QString& page, const QString& nonce);

} // namespace PagePolicy
