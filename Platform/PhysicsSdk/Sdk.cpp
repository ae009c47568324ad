/*
 * Starts and stops the single services object, and keeps its table of materials and its count of
 * scenes. create() checks the description, installs the allocator and then builds the object;
 * release() takes these down in reverse. The current object sits in one file-level pointer,
 * through which reportLayerError() reaches the error callback for callers that have no object at
 * hand. Materials live in numbered slots: createMaterial() takes a freed slot or grows the table,
 * and freeMaterialSlot() hands a slot back.
 */
#include <cstdio>

#include "Platform/PhysicsSdk/BulletLayer.h"

namespace physicssdk
{
    namespace
    {
        bool g_PhysicsSdkCreationFails = false;
        detail::SdkImpl* g_PhysicsSdkCurrent = nullptr;
    }

    // Stays in force until called again with false; create() tests it before the version and the
    // scale.
    void Sdk::setCreationFailsForTests(bool fail) { g_PhysicsSdkCreationFails = fail; }

    Sdk* Sdk::create(const SdkDesc& desc)
    {
        // The error goes to the callback of the object already running, not to the one in `desc`.
        if (g_PhysicsSdkCurrent)
        {
            g_PhysicsSdkCurrent->report(kErrorInvalidOperation, "The physics services exist already: release them first", __FILE__, __LINE__);
            return nullptr;
        }
        // No object exists yet, so these failures go straight to the callback in `desc`, with no
        // error level to filter them.
        auto tell = [&](ErrorCode code, const char* message) {
            if (desc.errorCallback)
                desc.errorCallback->reportError(code, message, __FILE__, __LINE__);
        };
        if (g_PhysicsSdkCreationFails)
        {
            tell(kErrorInvalidOperation, "Physics services creation failed (forced)");
            return nullptr;
        }
        if (desc.version != 0x03030100)
        {
            tell(kErrorInvalidParameter, "Physics services: unsupported version");
            return nullptr;
        }
        // Written as !(x > 0) so that NaN, which fails the comparison, is refused along with zero
        // and negative values.
        if (!(desc.scale.length > 0.0f) || !(desc.scale.speed > 0.0f) || !(desc.scale.mass > 0.0f))
        {
            tell(kErrorInvalidParameter, "Physics services: tolerances scale must be positive");
            return nullptr;
        }
        detail::installLayerAllocator(desc.allocator);
        // The pointer is set only once the constructor has returned, so a reportLayerError() call
        // made during construction would be dropped.
        g_PhysicsSdkCurrent = new detail::SdkImpl(desc);
        char banner[128];
        // A Bullet version of 325 prints as 3.25, and %02d keeps the zero in 3.05.
        std::snprintf(banner, sizeof banner, "Physics services on Bullet %d.%02d (%s precision)", BT_BULLET_VERSION / 100,
                      BT_BULLET_VERSION % 100, sizeof(btScalar) == 8 ? "double" : "single");
        g_PhysicsSdkCurrent->report(kErrorDebugInfo, banner, __FILE__, __LINE__);
        return g_PhysicsSdkCurrent;
    }

    namespace detail
    {
        SdkImpl* currentSdk() { return g_PhysicsSdkCurrent; }

        void reportLayerError(ErrorCode code, const char* file, int line, const char* format, ...)
        {
            if (!g_PhysicsSdkCurrent)
                return;
            char message[512];
            va_list args;
            va_start(args, format);
            // Text beyond 511 characters is cut off; the result is still terminated.
            std::vsnprintf(message, sizeof message, format, args);
            va_end(args);
            g_PhysicsSdkCurrent->report(code, message, file, line);
        }

        SdkImpl::SdkImpl(const SdkDesc& desc) : m_Errors(desc.errorCallback), m_Scale(desc.scale)
        {
            // Contacts of our bodies take their friction and restitution from the shapes' materials.
            gContactAddedCallback = combineContactMaterials;
        }

        SdkImpl::~SdkImpl()
        {
            // The callback is a Bullet global, so it is cleared only while it is still ours; one
            // installed since then stays.
            if (gContactAddedCallback == combineContactMaterials)
                gContactAddedCallback = nullptr;
        }

        void SdkImpl::report(ErrorCode code, const char* message, const char* file, int line)
        {
            if (m_Errors && (m_ErrorLevel & code))
                m_Errors->reportError(code, message, file, line);
        }

        void SdkImpl::release()
        {
            // Leftover scenes and materials are only reported: the release goes ahead regardless.
            if (m_Scenes)
                report(kErrorInvalidOperation, "Physics services released while scenes remain", __FILE__, __LINE__);
            if (m_LiveMaterials)
                report(kErrorInvalidOperation, "Physics services released while materials remain", __FILE__, __LINE__);
            // Whatever the engine still holds is freed with the services.
            for (int i = 0; i < m_Materials.size(); ++i)
                if (m_Materials[i])
                    delete m_Materials[i];
            // Cleared before the delete, so that layer errors raised during destruction find no
            // object instead of a half-destroyed one.
            g_PhysicsSdkCurrent = nullptr;
            delete this;
            // Must come after the delete, which may still free layer memory. `this` is gone by
            // now, so no member may be touched here.
            uninstallLayerAllocator();
        }

        Scene* SdkImpl::createScene(const SceneDesc& desc)
        {
            if (!finite(desc.gravity))
            {
                report(kErrorInvalidParameter, "createScene: gravity must be finite", __FILE__, __LINE__);
                return nullptr;
            }
            // NaN would pass the `<= 0` test, hence the separate finite check.
            if (!finite(desc.wakeCounterResetValue) || desc.wakeCounterResetValue <= 0.0f)
            {
                report(kErrorInvalidParameter, "createScene: the wake counter reset value must be finite and positive",
                       __FILE__, __LINE__);
                return nullptr;
            }
            ++m_Scenes;
            return new SceneImpl(*this, desc);
        }

        Material* SdkImpl::createMaterial(float staticFriction, float dynamicFriction, float restitution)
        {
            // The negated comparisons refuse NaN. Infinity needs its own check for the frictions,
            // while the upper bound of 1 already excludes it for the restitution.
            if (!(staticFriction >= 0.0f) || !(dynamicFriction >= 0.0f) || !(restitution >= 0.0f && restitution <= 1.0f) ||
                !finite(staticFriction) || !finite(dynamicFriction))
            {
                report(kErrorInvalidParameter, "createMaterial: frictions must be finite and non-negative, restitution within 0..1", __FILE__, __LINE__);
                return nullptr;
            }
            uint32_t slot;
            if (m_FreeSlots.size())
            {
                // Lowest free slot first, so a table that shrank fills from the front again.
                int best = 0;
                for (int i = 1; i < m_FreeSlots.size(); ++i)
                    if (m_FreeSlots[i] < m_FreeSlots[best])
                        best = i;
                // The last entry fills the gap, as the list needs no order. With free slots {5, 2,
                // 9}, slot 2 is taken and {5, 9} remains.
                slot = m_FreeSlots[best];
                m_FreeSlots[best] = m_FreeSlots[m_FreeSlots.size() - 1];
                m_FreeSlots.pop_back();
            }
            else if ((uint32_t)m_Materials.size() < kMaxMaterials)
            {
                // The new slot is the old table size, so slots run from 0 to 65534. The entry
                // stays null until the material is stored below.
                slot = (uint32_t)m_Materials.size();
                m_Materials.push_back(nullptr);
            }
            else
            {
                report(kErrorInvalidOperation, "createMaterial: the material table is full (65535 materials)", __FILE__, __LINE__);
                return nullptr;
            }
            MaterialImpl* material = new MaterialImpl(slot, staticFriction, dynamicFriction, restitution);
            m_Materials[(int)slot] = material;
            ++m_LiveMaterials;
            return material;
        }

        // The entry is nulled and the table keeps its length, so the other materials keep their
        // slot numbers. Free a slot once only: listed twice, it would be given to two materials.
        void SdkImpl::freeMaterialSlot(uint32_t index)
        {
            m_Materials[(int)index] = nullptr;
            m_FreeSlots.push_back(index);
            --m_LiveMaterials;
        }

        uint32_t SdkImpl::getMaterials(Material** out, uint32_t capacity, uint32_t startIndex) const
        {
            uint32_t seen = 0, written = 0;
            for (int i = 0; i < m_Materials.size() && written < capacity; ++i)
            {
                if (!m_Materials[i])
                    continue;
                // `startIndex` counts live materials, not slots. For a table {A, null, B, C}, a
                // start of 1 and a capacity of 2, A is skipped and B and C are written.
                if (seen++ >= startIndex)
                    out[written++] = m_Materials[i];
            }
            return written;
        }
    }
}
