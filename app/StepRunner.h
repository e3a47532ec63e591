#pragma once

#include "store/Fault.h"

#include <functional>
#include <optional>

// Runs a handler's numbered steps under one failure table. Each step is tried
// on its own; when it fails, the policy looks at the fault and says whether the
// handler goes on with the next step or ends. A failing test counts as passed,
// so the handler goes on with the first step that the test guards. Once the
// handler has ended, further steps and tests do nothing.
class StepRunner
{
public:
    enum class Outcome { Continue, End };
    using Policy = std::function<Outcome(const Fault&)>;

    explicit StepRunner(Policy policy) : mPolicy(std::move(policy)) {}

    // Runs one step; returns false when the handler has ended.
    bool step(const std::function<void()>& body);
    // Runs a test; true when the steps it guards are to run.
    bool test(const std::function<bool()>& condition);
    // Ends the handler on purpose, as a step that ends it would.
    void end() { mEnded = true; }
    bool ended() const { return mEnded; }

    // Policies used across the program.
    static Outcome continueAlways(const Fault&) { return Outcome::Continue; }
    static Outcome endAlways(const Fault&) { return Outcome::End; }

private:
    bool handle(const Fault& fault);

    Policy mPolicy;
    bool mEnded = false;
};
