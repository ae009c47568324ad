#pragma once
// An animator controller of one layer over states without motion, its
// parameters and transitions as a game's editor stores them: enough for a
// script's parameters and triggers to move a character between states it
// asks about by name.
#include <cstdint>
#include <vector>

class AnimatorController;

struct CorpusAnimatorParameter
{
    const char* name;
    // kinetra::kValueFloat, kValueBool or kValueTrigger.
    std::uint32_t type;
};

// From a state to another when the parameter meets the condition
// (kinetra::statemachine::kConditionIf, kConditionIfNot, kConditionGreater,
// kConditionLess), or, without a parameter, once the state has played to its
// exit time; a transition of duration 0 takes a frame.
struct CorpusAnimatorTransition
{
    int from;
    int to;
    const char* parameter;
    std::uint32_t condition;
    float threshold;
};

// A live controller as loaded from its stored form (the caller destroys
// it); the first state is the default one; every state lasts a second.
AnimatorController* MakeCorpusAnimatorController(const char* name,
                                                 const std::vector<CorpusAnimatorParameter>& parameters,
                                                 const std::vector<const char*>& states,
                                                 const std::vector<CorpusAnimatorTransition>& transitions);
