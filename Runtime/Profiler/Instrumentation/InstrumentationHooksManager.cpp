#include "Runtime/Profiler/Instrumentation/InstrumentationHooksManager.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Profiler/Instrumentation/ProfilerInformationString.h"
#include "Runtime/Profiler/Instrumentation/TrampolineArena.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include <Zydis/Zydis.h>
#include <cerrno>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>

namespace
{
    // x86-64 System V trampoline. Entry: saves the argument registers, rax
    // (vector count of variadic calls), r10 and r11 (the script runtime
    // passes a shared generic method its context in r10, and its thunks
    // leave values in r11) and xmm0-7, calls ProfilerBegin(the slot of the
    // caller's return address, marker) on a 16-byte aligned stack, restores
    // them, swaps the return address for the return point and runs the moved
    // first instructions. Return point: keeps rax/rdx/xmm0/xmm1, calls
    // ProfilerEnd(&slot), which fills the slot with the real return address.
    // One instruction a line, with its offset where a value is patched in.
    // clang-format off
    const unsigned char kTrampolineTemplate[] = {
        0x57, 0x56, 0x52, 0x51, 0x41, 0x50, 0x41, 0x51,  // push rdi, rsi, rdx, rcx, r8, r9
        0x41, 0x52, 0x41, 0x53, 0x50,  // push r10, r11, rax
        0x48, 0x81, 0xEC, 0x80, 0x00, 0x00, 0x00,  // sub rsp, 128
        0xF3, 0x0F, 0x7F, 0x04, 0x24,  // movdqu [rsp], xmm0
        0xF3, 0x0F, 0x7F, 0x4C, 0x24, 0x10, 0xF3, 0x0F, 0x7F, 0x54, 0x24, 0x20,  // xmm1, xmm2
        0xF3, 0x0F, 0x7F, 0x5C, 0x24, 0x30, 0xF3, 0x0F, 0x7F, 0x64, 0x24, 0x40,  // xmm3, xmm4
        0xF3, 0x0F, 0x7F, 0x6C, 0x24, 0x50, 0xF3, 0x0F, 0x7F, 0x74, 0x24, 0x60,  // xmm5, xmm6
        0xF3, 0x0F, 0x7F, 0x7C, 0x24, 0x70,  // xmm7
        0x48, 0x8D, 0xBC, 0x24, 0xC8, 0x00, 0x00, 0x00,  // lea rdi, [rsp+200]: the return address's slot
        0x48, 0xB8, 0, 0, 0, 0, 0, 0, 0, 0,  // 0x4B: mov rax, marker
        0x48, 0x89, 0xC6,  // mov rsi, rax
        0x48, 0xB8, 0, 0, 0, 0, 0, 0, 0, 0,  // 0x58: mov rax, ProfilerBegin
        0xFF, 0xD0,  // call rax
        0xF3, 0x0F, 0x6F, 0x04, 0x24,  // movdqu xmm0, [rsp]
        0xF3, 0x0F, 0x6F, 0x4C, 0x24, 0x10, 0xF3, 0x0F, 0x6F, 0x54, 0x24, 0x20,
        0xF3, 0x0F, 0x6F, 0x5C, 0x24, 0x30, 0xF3, 0x0F, 0x6F, 0x64, 0x24, 0x40,
        0xF3, 0x0F, 0x6F, 0x6C, 0x24, 0x50, 0xF3, 0x0F, 0x6F, 0x74, 0x24, 0x60,
        0xF3, 0x0F, 0x6F, 0x7C, 0x24, 0x70,
        0x48, 0x81, 0xC4, 0x80, 0x00, 0x00, 0x00,  // add rsp, 128
        0x48, 0xB8, 0, 0, 0, 0, 0, 0, 0, 0,  // 0x9A: mov rax, return point
        0x48, 0x89, 0x44, 0x24, 0x48,  // mov [rsp+72], rax
        0x58, 0x41, 0x5B, 0x41, 0x5A,  // pop rax, r11, r10
        0x41, 0x59, 0x41, 0x58, 0x59, 0x5A, 0x5E, 0x5F,  // pop r9, r8, rcx, rdx, rsi, rdi
        0xEB, 0x36,  // jmp to the moved instructions
        // 0xB8: return point
        0x6A, 0x00,  // push 0: slot for the real return address
        0x50, 0x52,  // push rax, rdx
        0x48, 0x83, 0xEC, 0x28,  // sub rsp, 40
        0xF3, 0x0F, 0x7F, 0x04, 0x24, 0xF3, 0x0F, 0x7F, 0x4C, 0x24, 0x10,  // movdqu [rsp], xmm0; [rsp+16], xmm1
        0x48, 0x8D, 0x7C, 0x24, 0x38,  // lea rdi, [rsp+56]: the slot
        0x48, 0xB8, 0, 0, 0, 0, 0, 0, 0, 0,  // 0xD0: mov rax, ProfilerEnd
        0xFF, 0xD0,  // call rax
        0xF3, 0x0F, 0x6F, 0x04, 0x24, 0xF3, 0x0F, 0x6F, 0x4C, 0x24, 0x10,  // movdqu xmm0, xmm1 back
        0x48, 0x83, 0xC4, 0x28,  // add rsp, 40
        0x5A, 0x58,  // pop rdx, rax
        0xC3,  // ret: to the real caller
    };
    // clang-format on
    const size_t kMarkerValueOffset = 0x4D;
    const size_t kBeginValueOffset = 0x5A;
    const size_t kReturnPointValueOffset = 0x9C;
    const size_t kReturnPointOffset = 0xB8;
    const size_t kEndValueOffset = 0xD2;
    const size_t kMovedCodeOffset = sizeof(kTrampolineTemplate);
    static_assert(sizeof(kTrampolineTemplate) == 0xEE, "trampoline layout");

    const size_t kRelativeJumpSize = 5;
    const size_t kAbsoluteJumpSize = 14;  // FF 25 00000000, then the 64-bit target
    const size_t kDecodeWindow = 30;
    const int kMaxThunkHops = 16;
    static_assert(kMovedCodeOffset + kAbsoluteJumpSize + 15 + kAbsoluteJumpSize <= profiler::TrampolineArena::kBlockSize,
                  "trampoline block holds the moved code and the jump back");

    void PutAddress(unsigned char* at, const void* value)
    {
        const uint64_t word = uint64_t(reinterpret_cast<uintptr_t>(value));
        std::memcpy(at, &word, sizeof(word));
    }

    // E9 rel32 into `at`, for a jump that will run from `runsAt`.
    void WriteRelativeJump(unsigned char* at, const unsigned char* runsAt, const unsigned char* target)
    {
        const int32_t rel = int32_t(intptr_t(target) - intptr_t(runsAt + kRelativeJumpSize));
        at[0] = 0xE9;
        std::memcpy(at + 1, &rel, sizeof(rel));
    }

    void WriteAbsoluteJump(unsigned char* at, const unsigned char* target)
    {
        const unsigned char jump[6] = {0xFF, 0x25, 0, 0, 0, 0};  // jmp [rip+0]
        std::memcpy(at, jump, sizeof(jump));
        PutAddress(at + 6, target);
    }

    bool IsControlTransfer(const ZydisDecodedInstruction& instruction)
    {
        switch (instruction.meta.category)
        {
            case ZYDIS_CATEGORY_CALL:
            case ZYDIS_CATEGORY_RET:
            case ZYDIS_CATEGORY_COND_BR:
            case ZYDIS_CATEGORY_UNCOND_BR:
                return true;
            default:
                break;
        }
        return instruction.mnemonic == ZYDIS_MNEMONIC_JCXZ || instruction.mnemonic == ZYDIS_MNEMONIC_JECXZ ||
               instruction.mnemonic == ZYDIS_MNEMONIC_JRCXZ;
    }

    // Whole instructions covering at least `needed` bytes that run the same
    // anywhere: no branch, no call, no return, nothing relative to rip.
    // 0 when the site has none.
    unsigned MovableByteCount(const unsigned char* site, size_t needed)
    {
        ZydisDecoder decoder;
        if (ZYAN_FAILED(ZydisDecoderInit(&decoder, ZYDIS_MACHINE_MODE_LONG_64, ZYDIS_STACK_WIDTH_64)))
            return 0;
        size_t covered = 0;
        while (covered < needed)
        {
            ZydisDecodedInstruction instruction;
            ZydisDecodedOperand operands[ZYDIS_MAX_OPERAND_COUNT];
            if (ZYAN_FAILED(ZydisDecoderDecodeFull(&decoder, site + covered, kDecodeWindow - covered, &instruction, operands)))
                return 0;
            if (IsControlTransfer(instruction) || (instruction.attributes & ZYDIS_ATTRIB_IS_RELATIVE) != 0)
                return 0;
            covered += instruction.length;
        }
        return unsigned(covered);
    }

    bool MakeWritable(unsigned char* at, size_t size)
    {
        const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
        const uintptr_t first = uintptr_t(at) & ~(page - 1);
        const uintptr_t last = (uintptr_t(at) + size + page - 1) & ~(page - 1);
        if (mprotect(reinterpret_cast<void*>(first), last - first, PROT_READ | PROT_WRITE | PROT_EXEC) == 0)
            return true;
        ErrorString(Format("vm_protect failed: 0x%X\n", unsigned(errno)));
        return false;
    }

    bool CompareExchange16(unsigned char* at, const unsigned char* expected, const unsigned char* desired)
    {
        uint64_t expectedLow, expectedHigh, desiredLow, desiredHigh;
        std::memcpy(&expectedLow, expected, 8);
        std::memcpy(&expectedHigh, expected + 8, 8);
        std::memcpy(&desiredLow, desired, 8);
        std::memcpy(&desiredHigh, desired + 8, 8);
        bool exchanged;
        __asm__ __volatile__("lock cmpxchg16b %1\n\tsete %0"
                             : "=q"(exchanged), "+m"(*reinterpret_cast<volatile unsigned __int128*>(at)), "+a"(expectedLow),
                               "+d"(expectedHigh)
                             : "b"(desiredLow), "c"(desiredHigh)
                             : "memory", "cc");
        return exchanged;
    }

    // A running thread sees the old bytes or the new ones, never a mix: the
    // written bytes must lie inside one aligned 8-byte word (16 for the
    // absolute jump).
    bool FitsOneAtomicStore(const unsigned char* at, size_t count)
    {
        const size_t width = count <= 8 ? 8 : 16;
        return (uintptr_t(at) % width) + count <= width;
    }

    bool StoreAtomically(unsigned char* at, const unsigned char* bytes, size_t count)
    {
        const size_t width = count <= 8 ? 8 : 16;
        unsigned char* word = at - uintptr_t(at) % width;
        const size_t offset = size_t(at - word);
        for (;;)
        {
            unsigned char current[16];
            unsigned char desired[16];
            std::memcpy(current, word, width);
            std::memcpy(desired, current, width);
            std::memcpy(desired + offset, bytes, count);
            if (width == 8)
            {
                uint64_t expectedWord, desiredWord;
                std::memcpy(&expectedWord, current, 8);
                std::memcpy(&desiredWord, desired, 8);
                if (__atomic_compare_exchange_n(reinterpret_cast<uint64_t*>(word), &expectedWord, desiredWord, false,
                                                __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST))
                    return true;
            }
            else if (CompareExchange16(word, current, desired))
                return true;
        }
    }
}

profiler::InstrumentationHooksManager::InstrumentationHooksManager() : m_Arena(NORVO_NEW(TrampolineArena, kMemProfiler)()) {}

profiler::InstrumentationHooksManager::~InstrumentationHooksManager()
{
    UnpatchAll();
    NORVO_DELETE(m_Arena, kMemProfiler);
}

unsigned char* profiler::InstrumentationHooksManager::FollowJumpThunks(unsigned char* address)
{
    for (int hop = 0; hop < kMaxThunkHops && address != nullptr; ++hop)
    {
        if (address[0] == 0xE9)
        {
            int32_t rel;
            std::memcpy(&rel, address + 1, sizeof(rel));
            address = address + 5 + rel;
        }
        else if (address[0] == 0xEB)
            address = address + 2 + int8_t(address[1]);
        else if (address[0] == 0xFF && address[1] == 0x25)
        {
            // jmp [rip+disp32]: the target is the word the displacement names.
            int32_t disp;
            std::memcpy(&disp, address + 2, sizeof(disp));
            uint64_t target;
            std::memcpy(&target, address + 6 + disp, sizeof(target));
            address = reinterpret_cast<unsigned char*>(uintptr_t(target));
        }
        else
            break;
    }
    return address;
}

bool profiler::InstrumentationHooksManager::PatchFunction(const std::string& name, void* address, unsigned long)
{
    if (address == nullptr || name.empty())
        return false;
    Mutex::AutoLock lock(m_Mutex);
    if (m_Hooks.count(name) != 0)
        return true;
    return Hook(name, static_cast<unsigned char*>(address));
}

bool profiler::InstrumentationHooksManager::Hook(const std::string& name, unsigned char* address)
{
    unsigned char* site = FollowJumpThunks(address);
    if (site == nullptr)
        return false;
    unsigned char* block = m_Arena->Allocate(site);
    if (block == nullptr)
        return false;

    const bool near = CanUseRelativeJump(site, block) && CanUseRelativeJump(block + TrampolineArena::kBlockSize, site);
    const size_t jumpSize = near ? kRelativeJumpSize : kAbsoluteJumpSize;
    const unsigned moved = MovableByteCount(site, jumpSize);
    if (moved == 0 || !FitsOneAtomicStore(site, jumpSize) || !MakeWritable(site, jumpSize))
    {
        m_Arena->Release(block);
        return false;
    }

    ProfilerHookInfo hook;
    hook.site = site;
    hook.trampoline = block;
    std::memcpy(hook.savedBytes, site, moved);
    hook.savedCount = moved;
    hook.jumpSize = unsigned(jumpSize);
    // Markers are never destroyed: a sample of the function may still be open.
    hook.marker = NORVO_NEW(ProfilerInformationString, kMemProfiler)(name.c_str(), kGroupScripts, false);

    std::memcpy(block, kTrampolineTemplate, sizeof(kTrampolineTemplate));
    PutAddress(block + kMarkerValueOffset, hook.marker);
    PutAddress(block + kBeginValueOffset, reinterpret_cast<const void*>(&ProfilerBegin));
    PutAddress(block + kReturnPointValueOffset, block + kReturnPointOffset);
    PutAddress(block + kEndValueOffset, reinterpret_cast<const void*>(&ProfilerEnd));
    unsigned char* movedCode = block + kMovedCodeOffset;
    std::memcpy(movedCode, site, moved);
    if (near)
        WriteRelativeJump(movedCode + moved, movedCode + moved, site + moved);
    else
        WriteAbsoluteJump(movedCode + moved, site + moved);
    __builtin___clear_cache(reinterpret_cast<char*>(block), reinterpret_cast<char*>(block + TrampolineArena::kBlockSize));

    unsigned char jump[kAbsoluteJumpSize];
    if (near)
        WriteRelativeJump(jump, site, block);
    else
        WriteAbsoluteJump(jump, block);
    StoreAtomically(site, jump, jumpSize);
    __builtin___clear_cache(reinterpret_cast<char*>(site), reinterpret_cast<char*>(site + jumpSize));
    m_Hooks[name] = hook;
    return true;
}

void profiler::InstrumentationHooksManager::Unhook(ProfilerHookInfo& hook)
{
    // Only the jump was written; the bytes behind it never changed.
    StoreAtomically(hook.site, hook.savedBytes, hook.jumpSize);
    __builtin___clear_cache(reinterpret_cast<char*>(hook.site), reinterpret_cast<char*>(hook.site + hook.jumpSize));
    m_Arena->Release(hook.trampoline);
}

void profiler::InstrumentationHooksManager::UnpatchFunction(const std::string& name)
{
    Mutex::AutoLock lock(m_Mutex);
    auto found = m_Hooks.find(name);
    if (found == m_Hooks.end())
        return;
    Unhook(found->second);
    m_Hooks.erase(found);
}

void profiler::InstrumentationHooksManager::UnpatchAll()
{
    Mutex::AutoLock lock(m_Mutex);
    for (auto& entry : m_Hooks)
        Unhook(entry.second);
    m_Hooks.clear();
}

bool profiler::InstrumentationHooksManager::IsFunctionPatched(const std::string& name)
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Hooks.count(name) != 0;
}

const profiler::InstrumentationHooksManager::ProfilerHookInfo* profiler::InstrumentationHooksManager::GetHookInfo(const std::string& name)
{
    Mutex::AutoLock lock(m_Mutex);
    auto found = m_Hooks.find(name);
    return found == m_Hooks.end() ? nullptr : &found->second;
}

void profiler::InstrumentationHooksManager::GetFunctionCallees(const void* code, unsigned long size, std::set<uintptr_t>& out)
{
    out.clear();
    ZydisDecoder decoder;
    if (code == nullptr || ZYAN_FAILED(ZydisDecoderInit(&decoder, ZYDIS_MACHINE_MODE_LONG_64, ZYDIS_STACK_WIDTH_64)))
        return;
    const unsigned char* bytes = static_cast<const unsigned char*>(code);
    unsigned long offset = 0;
    while (offset < size)
    {
        ZydisDecodedInstruction instruction;
        ZydisDecodedOperand operands[ZYDIS_MAX_OPERAND_COUNT];
        if (ZYAN_FAILED(ZydisDecoderDecodeFull(&decoder, bytes + offset, size - offset, &instruction, operands)))
            break;
        if (instruction.mnemonic == ZYDIS_MNEMONIC_CALL && instruction.length == 5 && bytes[offset] == 0xE8)
        {
            int32_t rel;
            std::memcpy(&rel, bytes + offset + 1, sizeof(rel));
            const uintptr_t target = uintptr_t(bytes + offset + 5) + uintptr_t(intptr_t(rel));
            if (target != 0)
                out.insert(target);
        }
        offset += instruction.length;
    }
}
