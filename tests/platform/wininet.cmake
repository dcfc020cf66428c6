z5_add_test(test_platform_wininet SOURCES test_wininet.cpp LIBS z5platform)
# Pages printed and saved while their browser moves on: minutes on a busy machine.
z5_add_test(test_platform_browser SOURCES test_browser.cpp LIBS z5platform TIMEOUT 600)
