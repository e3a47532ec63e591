/*
 * Looks up names on a running event loop and checks how the answers reach their callbacks.
 * Requests for one name get the same addresses, never before lookUp has returned, even when the
 * answer is already known. A callback whose context object has been destroyed is skipped, and a
 * name that can't be resolved still gets an answer, with no addresses and a reason.
 */
#include "Eventually.h"

#include "net/HostLookup.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

TEST(HostLookup, LookUpsOfOneNameShareTheAnswerAndSkipContextsThatAreGone)
{
    HostLookup lookup;
    QObject context;
    auto gone = std::make_unique<QObject>();
    QList<HostLookup::Answer> answers;
    int callsForGone = 0;
    lookup.lookUp(QStringLiteral("localhost"), &context,
                  [&](const HostLookup::Answer& a) { answers.append(a); });
    lookup.lookUp(QStringLiteral("localhost"), gone.get(),
                  [&](const HostLookup::Answer&) { ++callsForGone; });
    lookup.lookUp(QStringLiteral("localhost"), &context,
                  [&](const HostLookup::Answer& a) { answers.append(a); });
    // Destroyed before the event loop runs again, while its request is still waiting.
    gone.reset();
    EXPECT_TRUE(answers.isEmpty()) << "answered before lookUp returned";
    EXPECT_EVENTUALLY(answers.size() == 2, 20000);
    ASSERT_EQ(answers.size(), 2);
    EXPECT_EQ(callsForGone, 0);
    // Asks for this one address among others, since localhost often gives ::1 too.
    EXPECT_TRUE(answers.at(0).addresses.contains(QHostAddress(QStringLiteral("127.0.0.1"))));
    EXPECT_EQ(answers.at(0).addresses, answers.at(1).addresses);

    // A kept answer comes again on the event loop, not at once.
    bool again = false;
    lookup.lookUp(QStringLiteral("localhost"), &context, [&](const HostLookup::Answer& a) {
        again = true;
        EXPECT_EQ(a.addresses, answers.at(0).addresses);
    });
    EXPECT_FALSE(again);
    EXPECT_EVENTUALLY(again, 20000);
}

TEST(HostLookup, ANameNobodyKnowsGivesNoAddressAndAReason)
{
    HostLookup lookup;
    QObject context;
    std::optional<HostLookup::Answer> answer;
    // The .invalid ending is reserved and never resolves.
    lookup.lookUp(QStringLiteral("img3.laibafile.invalid"), &context,
                  [&](const HostLookup::Answer& a) { answer = a; });
    EXPECT_EVENTUALLY(answer.has_value(), 30000);
    ASSERT_TRUE(answer.has_value());
    EXPECT_TRUE(answer->addresses.isEmpty());
    EXPECT_FALSE(answer->error.isEmpty());
}

} // namespace
