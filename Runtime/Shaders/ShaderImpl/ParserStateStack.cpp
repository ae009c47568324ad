/*
 * Keeps one process-wide stack of raw state pointers that the free functions share through a
 * single accessor. Nothing here takes a lock or frees a state, so callers must serialise their
 * calls.
 */
#include "Runtime/Shaders/ShaderImpl/ParserStateStack.h"
#include "Runtime/Utilities/LogAssert.h"
#include <deque>

namespace
{
    std::deque<Prismal::ParserShaderState*>& StateStack()
    {
        // Built on first use, so even a static initialiser elsewhere finds it ready.
        static std::deque<Prismal::ParserShaderState*> s_Stack;
        return s_Stack;
    }
}

namespace Prismal
{
    void PushParserState(ParserShaderState* state)
    {
        StateStack().push_back(state);
    }

    ParserShaderState* PopParserState()
    {
        if (StateStack().empty())
        {
            AssertString("PopParserState: the parser state stack is empty");
            return nullptr;
        }
        ParserShaderState* top = StateStack().back();
        StateStack().pop_back();
        return top;
    }

    ParserShaderState* TopParserState()
    {
        if (StateStack().empty())
        {
            AssertString("TopParserState: the parser state stack is empty");
            return nullptr;
        }
        return StateStack().back();
    }

    int ParserStateStackSize()
    {
        return int(StateStack().size());
    }

    void ClearParserStateStack()
    {
        // Swapping frees the deque's blocks as well, which clear() may keep; the states pointed to
        // are not destroyed.
        std::deque<ParserShaderState*>().swap(StateStack());
    }
}
