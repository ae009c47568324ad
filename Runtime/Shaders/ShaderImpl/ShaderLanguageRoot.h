#pragma once
// The shader language's allocation owner (the module's container): what the
// language's own tables keep (property-name and tag copies, the parser's
// globals, passes) is charged to it, not to the object whose load happened
// to grow them.

namespace Prismal
{
    // Set by the module's start-up and shut-down; null outside its lifetime.
    void SetShaderLanguageRoot(void* owner);
    void* GetShaderLanguageRoot();

    // Makes the owner the thread's current allocation root for the scope;
    // does nothing while there is none.
    class ShaderLanguageRootScope
    {
    public:
        ShaderLanguageRootScope();
        ~ShaderLanguageRootScope();
        ShaderLanguageRootScope(const ShaderLanguageRootScope&) = delete;
        ShaderLanguageRootScope& operator=(const ShaderLanguageRootScope&) = delete;

    private:
        bool m_Pushed;
    };
}
