#pragma once
// Errors and warnings found while one shader is parsed and built, sorted and
// free of duplicates. Nothing is logged until LogErrors is asked to.
#include <set>
#include <string>

class Object;

class ShaderErrors
{
public:
    struct ShaderError
    {
        std::string message;
        std::string details;
        std::string file;
        int code = -1;
        // Below 1: no line known.
        int line = 0;
        bool warning = false;
        bool programError = false;

        // Errors before warnings, then by file, line, code and message.
        bool operator<(const ShaderError& other) const;
    };

    typedef std::set<ShaderError> ErrorContainer;
    typedef ErrorContainer::const_iterator const_iterator;

    void AddShaderError(const std::string& message, int line, bool warning, bool programError);
    // Keeps only the errors of GPU programs.
    void ClearNonProgramErrors();
    bool HasErrors() const;
    // Writes every record to the log as "Shader error in '<shader>': <message>"
    // with its location; records without a file of their own are logged
    // against fileName. instanceID is the object and identifier of each entry.
    void LogErrors(const char* shaderName, const char* fileName, Object* context, int instanceID) const;

    void Clear() { m_Errors.clear(); }
    bool IsEmpty() const { return m_Errors.empty(); }
    size_t GetErrorCount() const { return m_Errors.size(); }
    const ErrorContainer& GetErrors() const { return m_Errors; }
    const_iterator begin() const { return m_Errors.begin(); }
    const_iterator end() const { return m_Errors.end(); }

private:
    ErrorContainer m_Errors;
};
