# The token of the domain that hosts home.example.com, read at each run and
# never stored: here it serves as the API key of an aliased provider.
ephemeral "ruvo_domain" "home" {
  hostname = "home.example.com"
}

provider "ruvo" {
  alias   = "home"
  api_key = ephemeral.ruvo_domain.home.token
}

data "ruvo_dns_records" "home" {
  provider = ruvo.home
  hostname = "home.example.com"
}
