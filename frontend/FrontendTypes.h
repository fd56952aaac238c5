// frontend/FrontendTypes.h — registers the front end's component types.
#pragma once

void registerFrontendTypes();
