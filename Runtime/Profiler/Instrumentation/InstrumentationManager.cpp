#include "Runtime/Profiler/Instrumentation/InstrumentationManager.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Profiler/ProfilerWordStream.h"
#include <cstring>

namespace
{
    profiler::InstrumentationManager* s_Instance = nullptr;

    bool BeginsWith(const std::string& text, const char* prefix) { return text.compare(0, std::strlen(prefix), prefix) == 0; }

    void WriteEntry(std::vector<int32_t>& out, const std::string& name, bool flag)
    {
        WriteString(out, name.c_str());
        out.push_back(flag ? 1 : 0);
    }

    void WriteListHeader(std::vector<int32_t>& out, const char* parent, size_t count)
    {
        out.push_back(1);
        out.push_back(profiler::InstrumentationManager::kProfilerFunctionInstrumentationVersion);
        WriteString(out, parent);
        out.push_back(int32_t(count));
    }
}

profiler::InstrumentedAssemblyTypes profiler::ClassifyAssembly(int assemblyIndex, const std::string& assemblyName)
{
    if (assemblyIndex < 0)
        return kAssemblyTypeUnknownImage;
    if (assemblyIndex < 2 || BeginsWith(assemblyName, "Norvo"))
        return kAssemblyTypeEngine;
    if (BeginsWith(assemblyName, "Assembly-"))
        return kAssemblyTypeUser;
    return kAssemblyTypeOther;
}

std::string profiler::NormalizeMethodName(const char* fullName)
{
    std::string name;
    for (const char* c = fullName; *c != '\0'; ++c)
    {
        if (*c == ' ' && c[1] == '(')
            continue;
        name.push_back(*c == ':' ? '.' : *c);
    }
    return name;
}

void profiler::InstrumentationManager::CreateInstance()
{
    if (s_Instance == nullptr)
        s_Instance = NORVO_NEW(InstrumentationManager, kMemProfiler)();
}

void profiler::InstrumentationManager::DestroyInstance()
{
    if (s_Instance != nullptr)
        NORVO_DELETE(s_Instance, kMemProfiler);
}

profiler::InstrumentationManager* profiler::InstrumentationManager::Get() { return s_Instance; }

profiler::InstrumentationManager::FunctionInfo* profiler::InstrumentationManager::FindFunction(const std::string& name)
{
    auto managed = m_ManagedFunctions.find(name);
    if (managed != m_ManagedFunctions.end())
        return &managed->second;
    auto native = m_NativeFunctions.find(name);
    return native != m_NativeFunctions.end() ? &native->second : nullptr;
}

const profiler::InstrumentationManager::FunctionInfo* profiler::InstrumentationManager::GetFunctionInfo(const std::string& name) const
{
    Mutex::AutoLock lock(m_Mutex);
    return const_cast<InstrumentationManager*>(this)->FindFunction(name);
}

void profiler::InstrumentationManager::RegisterCompiledMethod(const char* fullName, void* codeStart, uint32_t codeSize,
                                                              InstrumentedAssemblyTypes assemblyType)
{
    // Wrappers the runtime generates are not the script's functions.
    if (fullName == nullptr || fullName[0] == '(')
        return;
    const std::string name = NormalizeMethodName(fullName);
    Mutex::AutoLock lock(m_Mutex);
    FunctionInfo& info = m_ManagedFunctions[name];
    if (info.instrumented && info.codeStart != nullptr)
        m_Hooks.UnpatchFunction(name);  // compiled again: the old code goes
    info.codeStart = codeStart;
    info.codeSize = codeSize;
    info.assemblyType = assemblyType;
    if (!info.instrumented)
        info.instrumented = (assemblyType & m_AutoInstrumentedAssemblies) != 0;
    if (info.instrumented)
        m_Hooks.PatchFunction(name, codeStart, codeSize);  // a failure leaves the flag: patched when compiled again
}

void profiler::InstrumentationManager::BeforeDomainUnload()
{
    m_Hooks.UnpatchAll();
    Mutex::AutoLock lock(m_Mutex);
    FunctionTable kept;
    for (const auto& entry : m_ManagedFunctions)
    {
        if (!entry.second.instrumented)
            continue;
        FunctionInfo info = entry.second;
        info.codeStart = nullptr;
        info.codeSize = 0;
        kept.emplace(entry.first, info);
    }
    m_ManagedFunctions.swap(kept);
}

std::string profiler::InstrumentationManager::GetFunctionNameFromAddress(const void* address)
{
    Mutex::AutoLock lock(m_Mutex);
    if (address == nullptr)
        return std::string();
    for (const FunctionTable* table : {&m_ManagedFunctions, &m_NativeFunctions})
        for (const auto& entry : *table)
            if (entry.second.codeStart == address)
                return entry.first;
    return std::string();
}

void profiler::InstrumentationManager::GetInstrumentableFunctions(std::vector<std::string>& out)
{
    Mutex::AutoLock lock(m_Mutex);
    out.clear();
    for (const FunctionTable* table : {&m_ManagedFunctions, &m_NativeFunctions})
        for (const auto& entry : *table)
            out.push_back(entry.first);
}

void profiler::InstrumentationManager::GetFunctionCallees(const std::string& name, std::set<std::string>& out)
{
    out.clear();
    Mutex::AutoLock lock(m_Mutex);
    const FunctionInfo* info = FindFunction(name);
    if (info == nullptr || info->codeStart == nullptr)
        return;
    std::set<uintptr_t> targets;
    InstrumentationHooksManager::GetFunctionCallees(info->codeStart, info->codeSize, targets);
    for (uintptr_t target : targets)
    {
        std::string callee = GetFunctionNameFromAddress(reinterpret_cast<const void*>(target));
        if (!callee.empty())
            out.insert(callee);
    }
}

bool profiler::InstrumentationManager::BeginInstrumentFunction(const std::string& name)
{
    Mutex::AutoLock lock(m_Mutex);
    FunctionInfo* info = FindFunction(name);
    if (info == nullptr || !m_Hooks.PatchFunction(name, info->codeStart, info->codeSize))
        return false;
    info->instrumented = true;
    return true;
}

bool profiler::InstrumentationManager::EndInstrumentFunction(const std::string& name)
{
    Mutex::AutoLock lock(m_Mutex);
    FunctionInfo* info = FindFunction(name);
    if (info == nullptr || !info->instrumented)
        return false;
    info->instrumented = false;
    m_Hooks.UnpatchFunction(name);
    return true;
}

bool profiler::InstrumentationManager::IsFunctionInstrumented(const std::string& name)
{
    Mutex::AutoLock lock(m_Mutex);
    const FunctionInfo* info = FindFunction(name);
    return info != nullptr && info->instrumented;
}

void profiler::InstrumentationManager::GetSerializedProfilerFunctions(std::vector<int32_t>& out)
{
    Mutex::AutoLock lock(m_Mutex);
    WriteListHeader(out, "", m_ManagedFunctions.size() + m_NativeFunctions.size());
    for (const FunctionTable* table : {&m_ManagedFunctions, &m_NativeFunctions})
        for (const auto& entry : *table)
            WriteEntry(out, entry.first, entry.second.instrumented);
}

void profiler::InstrumentationManager::GetSerializedCalleeFunctions(const std::string& name, std::vector<int32_t>& out)
{
    Mutex::AutoLock lock(m_Mutex);
    std::set<std::string> callees;  // byte-wise name order
    GetFunctionCallees(name, callees);
    WriteListHeader(out, name.c_str(), callees.size());
    for (const std::string& callee : callees)
        WriteEntry(out, callee, m_Hooks.IsFunctionPatched(callee));
}

void profiler::InstrumentationManager::SetAutoInstrumentedAssemblies(InstrumentedAssemblyTypes mask)
{
    Mutex::AutoLock lock(m_Mutex);
    m_AutoInstrumentedAssemblies = mask;
}
