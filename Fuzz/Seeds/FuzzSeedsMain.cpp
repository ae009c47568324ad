// Writes every fuzz target's seed inputs under <folder>/<target>/.
//   norvo-fuzz-seeds <folder>
#include "Fuzz/Seeds/SeedSet.h"
#include "Runtime/BaseClasses/ClassRegistration/ObjectModelStartup.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: norvo-fuzz-seeds <folder>\n");
        return 2;
    }
    RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
    InitializeObjectModel();
    const std::string root = argv[1];
    struct
    {
        const char* target;
        void (*write)(SeedSet&);
    } const kTargets[] = {
        {"serialized_file_header", WriteSerializedFileSeeds},
        {"serialized_object_read", WriteSerializedObjectSeeds},
        {"type_tree_read", WriteTypeTreeSeeds},
        {"archive_records", WriteArchiveSeeds},
        {"archive_blocks", WriteArchiveSeeds},
        {"archive_mount", WriteArchiveSeeds},
        {"compressed_block", WriteCompressedBlockSeeds},
        {"player_preferences", WritePreferencesSeeds},
        {"command_line", WriteCommandLineSeeds},
        {"shader_text", WriteShaderTextSeeds},
        {"gpu_program_entry", WriteGpuProgramEntrySeeds},
        {"shader_asset", WriteShaderAssetSeeds},
        {"compute_shader_asset", WriteComputeShaderSeeds},
        {"material_asset", WriteMaterialSeeds},
        {"bundle_from_memory", WriteBundleSeeds},
        {"cache_info_files", WriteCacheInfoSeeds},
        {"image_decode", WriteImageSeeds},
        {"mesh_read", WriteMeshSeeds},
        {"sprite_read", WriteSpriteSeeds},
        {"crunch_decode", WriteCrunchSeeds},
        {"texture_stored_read", WriteTextureSeeds},
        {"script_fields", WriteScriptFieldSeeds},
        {"camera_stored_read", WriteCameraSeeds},
        {"light_stored_read", WriteLightSeeds},
        {"gi_stored_read", WriteGISeeds},
        {"render_settings_stored_read", WriteRenderSettingsSeeds},
        {"service_settings_stored_read", WriteServiceSettingsSeeds},
        {"occlusion_tome", WriteOcclusionTomeSeeds},
        {"audio_sound_open", WriteAudioSoundSeeds},
        {"audio_manager_stored_read", WriteAudioManagerSeeds},
        {"nav_tile_add", WriteNavTileSeeds},
        {"lanvo_packet", WriteLanvoPacketSeeds},
        {"http_header_lines", WriteHttpHeaderLinesSeeds},
        {"legacy_net_packet", WriteLegacyNetPacketSeeds},
        {"procedural_package", WriteProceduralPackageSeeds},
    };
    bool ok = true;
    for (const auto& target : kTargets)
    {
        SeedSet seeds(root + "/" + target.target);
        target.write(seeds);
        ok = ok && seeds.Ok();
    }
    CleanupObjectModel();
    return ok ? 0 : 1;
}
