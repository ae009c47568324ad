#include "Runtime/Camera/Skybox.h"

int32_t Skybox::m_DisableSun = 0;
