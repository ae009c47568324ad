#pragma once
// The interface through which the engine core reaches occlusion culling.
// Null while the module is absent; callers skip it then.
class IUmbra
{
public:
    virtual ~IUmbra() = default;
    // The module declares its operations when it lands.
};

IUmbra* GetIUmbra();
void SetIUmbra(IUmbra* instance);
