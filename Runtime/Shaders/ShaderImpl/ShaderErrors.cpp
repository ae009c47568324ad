#include "Runtime/Shaders/ShaderImpl/ShaderErrors.h"
#include <tuple>

bool ShaderErrors::ShaderError::operator<(const ShaderError& other) const
{
    return std::tie(warning, file, line, code, message) < std::tie(other.warning, other.file, other.line, other.code, other.message);
}

void ShaderErrors::AddShaderError(const std::string& message, int line, bool warning, bool programError)
{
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
