#include "Runtime/Terrain/WindManager.h"

WindManager& WindManager::GetInstance()
{
    static WindManager instance;
    return instance;
}
