-- Ardour's first start in a new home: it writes its configuration and nothing else.
AudioEngine:set_backend ("None (Dummy)", "", "")
