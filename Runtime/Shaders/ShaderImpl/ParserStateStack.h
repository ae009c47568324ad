#pragma once
// The stack of render states the shader parser keeps while it walks nested
// blocks. The stack does not own the states: whoever pushes allocates one,
// whoever pops destroys it.
namespace Prismal
{
    struct ParserShaderState;

    void PushParserState(ParserShaderState* state);
    // On an empty stack both assert and answer null.
    ParserShaderState* PopParserState();
    ParserShaderState* TopParserState();
    int ParserStateStackSize();
    void ClearParserStateStack();
}
