/*
 * Collects the messages of one shader in an ordered set and writes them to the log on request. The
 * ordering also decides what counts as a duplicate, so it shapes both the stored records and the
 * order of the log.
 */
#include "Runtime/Shaders/ShaderImpl/ShaderErrors.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include <tuple>

// Two records equal in these five fields are one to the set: the later insert is dropped, and the
// details and programError of the first stay. False sorts before true, which puts errors ahead of
// warnings.
bool ShaderErrors::ShaderError::operator<(const ShaderError& other) const
{
    return std::tie(warning, file, line, code, message) < std::tie(other.warning, other.file, other.line, other.code, other.message);
}

void ShaderErrors::AddShaderError(const std::string& message, int line, bool warning, bool programError)
{
    // File and details stay empty and code stays -1, so records added here differ only by message,
    // line and warning.
    ShaderError error;
    error.message = message;
    error.line = line;
    error.warning = warning;
    error.programError = programError;
    m_Errors.insert(error);
}

void ShaderErrors::ClearNonProgramErrors()
{
    for (ErrorContainer::iterator it = m_Errors.begin(); it != m_Errors.end();)
    {
        if (it->programError)
            ++it;
        else
            it = m_Errors.erase(it);
    }
}

bool ShaderErrors::HasErrors() const
{
    for (const ShaderError& error : m_Errors)
    {
        if (!error.warning)
            return true;
    }
    return false;
}

void ShaderErrors::LogErrors(const char* shaderName, const char* fileName, Object* /*context*/, int instanceID) const
{
    // Follows the set order, so every error is logged before the first warning.
    for (const ShaderError& error : m_Errors)
    {
        std::string text = FormatString<std::string>("Shader %s in '%s': %s", error.warning ? "warning" : "error",
                                                     shaderName, error.message.c_str());
        // A record without a file belongs to the shader's own file, not to
        // whichever file the record before it named.
        const char* file = fileName;
        // Without a known line the text carries no location at all.
        if (error.line >= 1)
        {
            if (!error.file.empty())
            {
                text += FormatString<std::string>(" at %s(%i)", error.file.c_str(), error.line);
                file = error.file.c_str();
            }
            else
            {
                text += FormatString<std::string>(" at line %i", error.line);
            }
        }
        if (!error.details.empty())
        {
            text += "\n\n";
            text += error.details;
        }
        const int mode = error.warning ? (kLogModeNoScriptStackTrace | kLogModeContentWarning | kLogModeLog)
                                       : (kLogModeNoScriptStackTrace | kLogModeContentError | kLogModeLog);
        DebugStringToFile(text.c_str(), 0, file, error.line, mode, instanceID, instanceID);
    }
}
