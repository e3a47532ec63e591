/*
 * Catches a Fault thrown by a step or test and lets the policy decide; other exceptions pass
 * through.
 */
#include "app/StepRunner.h"

bool StepRunner::handle(const Fault& fault)
{
    if (mPolicy(fault) == Outcome::End)
        mEnded = true;
    return !mEnded;
}

bool StepRunner::step(const std::function<void()>& body)
{
    if (mEnded)
        return false;
    try {
        body();
    } catch (const Fault& fault) {
        return handle(fault);
    }
    // The body may have called end() without throwing.
    return !mEnded;
}

bool StepRunner::test(const std::function<bool()>& condition)
{
    if (mEnded)
        return false;
    try {
        return condition();
    } catch (const Fault& fault) {
        return handle(fault);
    }
}
